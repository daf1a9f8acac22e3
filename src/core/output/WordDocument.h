// The document handed to the user's word processor.
//
// The Output Log (and the grid's output tab) export as a Rich Text document in
// "Courier New" 9 point, with a manual page break where each "<Page Break>" marker
// stood. Any word processor on the desktop opens it.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

std::string WordDocumentRtf(std::string_view text);

}  // namespace tarvelin
