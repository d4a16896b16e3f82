#pragma once
// The XML export of a finished run: one document that holds a "General"
// block about the run, the task items of the task file, a record per
// documented module and a record per documented element, family after
// family. The site builder loads it into the XSLT engine; every template
// reads it. While it writes, the export gives every element it names an id
// (TElementIds) and collects the elements that get a document of their own.
//
// The export only reads the model. Two runs over the same sources give the
// same document apart from the date and the files' modification times.

#include <ctime>
#include <string>
#include <vector>

#include "docwriter/NElementIds.h"
#include "options/NOptions.h"

namespace orl {

class TCodeHandler;
class TXmlStreamWriter;

// Writes the document into `writer` (whose prolog is already written) and
// fills `documentList` (shuffled at the end with a fixed seed) and `ids`.
// `mainModuleEntry` receives "name;id" of the main file's module when its
// record is written; the contents lists, when given, receive the entry of
// every module record and of every type record in the order written.
// Exceptions of the progress callback (a cancelled run) pass through.
void WriteXmlExport(TCodeHandler& codeHandler, TXmlStreamWriter& writer, TDocumentList& documentList,
                    TElementIds& ids, const std::string& projectName, const std::string& projectPath,
                    const std::string& sourceName, const std::string& sourcePath, const std::string& outputFolder,
                    const TQsProjectOptions& options, std::string& mainModuleEntry,
                    std::vector<std::string>* moduleContents, std::vector<std::string>* typeContents);

// The date and time form of the export: local time in the user's short date
// and long time formats (those of the LC_TIME locale: LC_ALL, LC_TIME or
// LANG), date and time with one blank between; the date alone at exactly
// midnight. Always UTF-8.
std::string FormatXmlDateTime(std::time_t time);
// The same for a local time under the named locale; the C locale's formats
// when that locale is not installed.
std::string FormatLocalDateTime(const std::tm& local, const std::string& localeName);
// The locale name whose LC_TIME part the user chose ("C" when none is set).
std::string UserTimeLocaleName();

// The seed of the document list's shuffle: the same sources give the same list.
inline constexpr unsigned DocumentListShuffleSeed = 20260101u;

}  // namespace orl
