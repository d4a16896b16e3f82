#pragma once
// The HTML Help project of a finished site: the contents tree (.hhc), the
// keyword index (.hhk) and the project (.hhp) naming the topic files, written
// into the output folder, and the help compiler run on them.

#include <memory>
#include <string>
#include <vector>

#include "analysis/PProgress.h"

namespace orl {

class TChmProducer;
using IChmProducer = std::shared_ptr<TChmProducer>;

class TChmProducer {
public:
    // Name: base name of the four files and the help title. Dir: the output
    // folder (a trailing delimiter is added when missing).
    TChmProducer(const std::string& Name, const std::string& Dir);
    static IChmProducer Create(const std::string& Name, const std::string& Dir) {
        return std::make_shared<TChmProducer>(Name, Dir);
    }

    // The run's stop, which ends the help compiler too (its own, which reads
    // the process-wide request, until one is given).
    void SetStop(TRunStop& Stop) { FStop = &Stop; }

    static void WriteSitemapHeader(std::vector<std::string>& Lines);
    static void WriteSitemapFooter(std::vector<std::string>& Lines);

    // Captions and file names are escaped for the attribute they land in.
    void AddIndexItem(const std::string& Caption, const std::string& FileName);
    void AddTocHeader(const std::string& Caption);
    void AddTocItem(const std::string& Caption, const std::string& FileName);
    void AddTopicFile(const std::string& FileName);
    // The names of the ordinary, visible files "*.<Ext>" of the folder, in name order.
    void AddTopicFiles(const std::string& Ext);
    void BeginIndentedTocItems();
    void EndIndentedTocItems();

    // Writes <Name>.hhp, .hhc and .hhk into the folder (CR LF lines, the ANSI
    // code page). Raises EFileError when a file cannot be written.
    void ProduceProjectFiles(const std::string& DefaultTopicFile, bool BinaryTOC, const std::string& LogFileName);

    // Runs the compiler on <Name>.hhp in StartDir and waits for it; its
    // output goes to LogFile (when given). Raises EOwnHandledError "Cannot
    // find " + CompilerPath for a missing compiler, Exception "Error
    // executing …" when it cannot start, and Exception when it ended with
    // an exit code other than 0 or made no <Name>.chm (or an empty one). A
    // compiler still running after TimeLimitMs (when above 0) is stopped and
    // Exception says so. The messages name the log as LogFileShown when one
    // is given: where the log is found once the run has put the site in place.
    void CompileProject(const std::string& CompilerPath, const std::string& StartDir, const std::string& LogFile,
                        long long TimeLimitMs = 0, const std::string& LogFileShown = std::string());

    const std::string& Dir() const { return FDir; }
    const std::string& Name() const { return FName; }
    const std::vector<std::string>& IndexItems() const { return FIndexItems; }
    const std::vector<std::string>& TocItems() const { return FTocItems; }
    const std::vector<std::string>& TopicFiles() const { return FTopicFiles; }

private:
    TRunStop FOwnStop;
    TRunStop* FStop = &FOwnStop;
    static void AddItem(std::vector<std::string>& Lines, const std::string& Caption, const std::string& FileName);

    std::string FDir;
    std::string FName;
    std::vector<std::string> FIndexItems;
    std::vector<std::string> FTocItems;
    std::vector<std::string> FTopicFiles;
};

// The text escaped for an HTML attribute value in double quotes.
std::string EscapeSitemapValue(const std::string& Text);

}  // namespace orl
