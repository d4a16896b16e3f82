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
#include <functional>
#include <string>
#include <vector>

#include "docwriter/base/NElementIds.h"
#include "options/NOptions.h"

namespace orl {

class TCodeHandler;
class TXmlStreamWriter;

// What the export is written from, beside the model.
struct TXmlExportSettings {
    // The project file's name without folder and extension, and its path;
    // both empty when the run has no project file.
    std::string ProjectName;
    std::string ProjectPath;
    // The directly documented source file's name without folder and
    // extension, and its path; both empty for a project.
    std::string SourceName;
    std::string SourcePath;
    std::string OutputFolder;
    const TQsProjectOptions& Options;
    // Collect the entries of the module and type records (for the HTML Help
    // contents).
    bool CollectContents = false;
    // Called once every record is written, before the ids of the elements
    // that only links name are given.
    std::function<void()> RecordsWritten{};
    // The folder of a library documented from its folder (its main file,
    // a program the run wrote, is no part of the export); empty otherwise.
    std::string LibraryFolder{};
};

// What the export gives besides the document.
struct TXmlExportResult {
    // The elements that get a document of their own (shuffled at the end
    // with a fixed seed).
    TDocumentList Documents;
    TElementIds Ids;
    // "name;id" of the main file's module when its record is written;
    // otherwise left as it was.
    std::string MainModuleEntry;
    // With CollectContents: the entry of every module record and of every
    // type record, in the order written.
    std::vector<std::string> ModuleContents;
    std::vector<std::string> TypeContents;
};

// Writes the document into `writer` (whose prolog is already written) and
// fills `result`. Exceptions of the progress callback (a cancelled run) pass
// through.
void WriteXmlExport(TCodeHandler& codeHandler, TXmlStreamWriter& writer, const TXmlExportSettings& settings,
                    TXmlExportResult& result);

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
