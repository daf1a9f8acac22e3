// Export of output text to the user's word processor: the Output Log's Word button
// and the grid window's output tab share it.
//
// The text is written as a Rich Text document under a fresh name in the folder of
// the user's data files, "Tarvelin Data" in the documents folder, or a private
// folder when that cannot be written (Services::ExportFolder); a document still
// open in the word processor is left alone, and the user finds it again;
// then the desktop's launcher opens it. When no program opens it, the user is told
// so, together with where the document was written, so the work is not lost.
#pragma once

#include <QString>
#include <string>

namespace tarvelin {

struct Services;

// `namePrefix` starts the document's file name ("Output", "GridOutput"). Returns the
// path of the written document, or an empty text when it could not be written.
QString ExportToWordProcessor(Services& services, const std::string& text, const QString& namePrefix);

}  // namespace tarvelin
