// Writing the word-processor document and opening it on the desktop.
#include "app/output/WordExport.h"

#include <QDir>
#include <QFile>

#include "app/platform/QtHelpers.h"
#include "app/shell/ProgramFolder.h"
#include "app/shell/Services.h"
#include "core/files/SafeFileWriter.h"
#include "core/output/WordDocument.h"

namespace tarvelin {

QString ExportToWordProcessor(Services& services, const std::string& text, const QString& namePrefix) {
  // Beside the user's data files, where the document can be found again.
  const QString folder = services.ExportFolder();
  QString path;
  // Tries Output1.rtf, Output2.rtf and so on in the export folder and keeps the first name not yet
  // on disk, so an earlier document is left alone while a free name remains. An empty folder means
  // the loop never runs and the path stays empty.
  for (int n = 1; n < 10000 && !folder.isEmpty(); ++n) {
    path = folder + QString("/%1%2.rtf").arg(namePrefix).arg(n);
    if (!QFile::exists(path)) break;
  }
  const std::string rtf = WordDocumentRtf(text);
  WriteResult written;
  // Preset to the NoFolder failure, which stays the result when no path was found, so that case
  // reaches the same failure message.
  written.failure = WriteFailure::NoFolder;
  if (!path.isEmpty()) written = WriteFileReplacing(FileName(path), [&rtf](const ByteSink& sink) { return sink(rtf); });
  if (!written) {
    services.dialogs->Message("Export Aborted!",
                              Q(WithWriteFailure("The export failed. Please make sure the file is not open in another program.", written)));
    return QString();
  }
  // The document is already written, so a missing launcher or one that cannot open it only warns,
  // and the path is still returned.
  if (!services.launcher || !services.launcher->OpenDocument(path)) {
    services.dialogs->Message("Print to Word",
                              "You need Microsoft Word (or a newer version) to use this function\n\n"
                              "The document was written to " +
                                  QDir::toNativeSeparators(path),
                              Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
  }
  return path;
}

}  // namespace tarvelin
