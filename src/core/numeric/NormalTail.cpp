// Hill's algorithm AS 66 (Applied Statistics, 1973): the area under the standard
// normal curve, returned here as the lower-tail area P(Z <= z).
//
// The upper-tail area Q of u = |z| comes from one of two rational approximations
// (u <= 1.28, and 1.28 < u <= 12.7); above 12.7 Q is taken as 0. The single
// cut-off 12.7 replaces the machine-dependent limits of the published routine,
// and the result is always folded to the lower tail (there is no "upper" flag).
#include "core/numeric/Distributions.h"

#include <cmath>

namespace tarvelin {

double NormalTail(double z) {
  const double u = std::fabs(z);
  double q;
  if (u > 12.7) {
    q = 0.0;
  } else {
    const double y = u * u / 2.0;
    if (u <= 1.28) {
      q = 0.5 - u * (0.398942280444 -
                     0.399903438504 * y /
                         (y + 5.75885480458 -
                          29.8213557808 / (y + 2.62433121679 + 48.6959930692 / (y + 5.92885724438))));
    } else {
      // Also reached by a NaN argument, which then gives NaN.
      q = 0.398942280385 * std::exp(-y) /
          (u - 3.8052e-8 +
           1.00000615302 /
               (u + 0.000398064794 +
                1.98615381364 /
                    (u - 0.151679116635 +
                     5.29330324926 /
                         (u + 4.8385912808 -
                          15.1508972451 / (u + 0.742380924027 + 30.789933034 / (u + 3.99019417011))))));
    }
  }
  return z >= 0.0 ? 1.0 - q : q;
}

}  // namespace tarvelin
