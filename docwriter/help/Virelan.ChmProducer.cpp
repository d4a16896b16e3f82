/*
 * Collects contents, index and topic entries in memory, writes them out as the three text files of
 * an HTML Help project, and runs the external compiler on that project. The calls that add entries
 * append finished lines to lists, so contents entries have to arrive in display order and before
 * ProduceProjectFiles, which copies the lists out without clearing them. CompileProject reads none
 * of the lists: it hands the compiler the name of the .hhp file, so the project must already have
 * been written to the folder given as StartDir.
 */
#include "docwriter/help/Virelan.ChmProducer.h"

#include "analysis/PProgress.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "docwriter/base/GHtml.h"
#include "foundation/Exceptions.h"
#include "foundation/GString.h"
#include "foundation/TextEncoding.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.ShellCommand.h"

namespace orl {

namespace fs = std::filesystem;

namespace {

void SaveAnsiCrLf(const std::string& Path, const std::vector<std::string>& Lines) {
    ReplaceFileBytesExact(Path, EncodeText(JoinLinesCrLf(Lines), TTextEncoding::Ansi, false));
}

}  // namespace

std::string EscapeSitemapValue(const std::string& Text) { return HtmlEncode(Text); }

// Paths are later built as FDir + FName + extension, so FDir has to end in a delimiter; either
// slash is accepted.
TChmProducer::TChmProducer(const std::string& Name, const std::string& Dir) : FDir(Dir), FName(Name) {
    if (FDir.empty() || (FDir.back() != '/' && FDir.back() != '\\')) FDir += '/';
}

void TChmProducer::WriteSitemapHeader(std::vector<std::string>& Lines) {
    Lines.insert(Lines.end(), {"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">", "<html>", "<head>",
                               "<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">",
                               "<!-- Sitemap 1.0 -->", "</head>", "<body>"});
}

void TChmProducer::WriteSitemapFooter(std::vector<std::string>& Lines) {
    Lines.push_back("</body>");
    Lines.push_back("</html>");
}

// The li element is left open, so a list started right after this entry nests under it. An empty
// FileName leaves out the Local parameter, which makes the entry a heading without a page.
void TChmProducer::AddItem(std::vector<std::string>& Lines, const std::string& Caption, const std::string& FileName) {
    Lines.push_back("<li> <object type=\"text/sitemap\">");
    Lines.push_back("<param name=\"Name\" value=\"" + EscapeSitemapValue(Caption) + "\">");
    if (!FileName.empty()) Lines.push_back("<param name=\"Local\" value=\"" + EscapeSitemapValue(FileName) + "\">");
    Lines.push_back("</object>");
}

void TChmProducer::AddIndexItem(const std::string& Caption, const std::string& FileName) {
    AddItem(FIndexItems, Caption, FileName);
}

void TChmProducer::AddTocHeader(const std::string& Caption) { AddItem(FTocItems, Caption, {}); }

void TChmProducer::AddTocItem(const std::string& Caption, const std::string& FileName) {
    AddItem(FTocItems, Caption, FileName);
}

void TChmProducer::AddTopicFile(const std::string& FileName) { FTopicFiles.push_back(FileName); }

// Names are appended to those already listed and are not checked against them, so a file that was
// also given to AddTopicFile appears twice.
void TChmProducer::AddTopicFiles(const std::string& Ext) {
    // Name order, so that the project file is the same on every run.
    std::vector<std::string> names;
    std::error_code ec;
    const std::string suffix = "." + Ext;
    // Failures come back through ec: a folder that cannot be opened adds no names, and an error on
    // the way ends the loop with the names found so far.
    for (fs::directory_iterator it(FDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code sec;
        // is_regular_file follows links, so a link to a file would pass without the second test.
        if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
        // Something must stand before the suffix, and case counts: with Ext "htm", "a.htm" is
        // taken, while "a.HTM" and "a.html" are not.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    FTopicFiles.insert(FTopicFiles.end(), names.begin(), names.end());
}

// Nothing counts the levels: each call needs its EndIndentedTocItems, since the lines go into the
// .hhc file as they are.
void TChmProducer::BeginIndentedTocItems() { FTocItems.push_back("<ul>"); }

void TChmProducer::EndIndentedTocItems() { FTocItems.push_back("</ul>"); }

void TChmProducer::ProduceProjectFiles(const std::string& DefaultTopicFile, bool BinaryTOC,
                                       const std::string& LogFileName) {
    std::vector<std::string> hhp{"[OPTIONS]"};
    if (BinaryTOC) hhp.push_back("Binary TOC=Yes");
    hhp.push_back("Compatibility=1.1 or later");
    hhp.push_back("Compiled file=" + FName + ".chm");
    hhp.push_back("Contents file=" + FName + ".hhc");
    hhp.push_back("Default topic=" + DefaultTopicFile);
    hhp.push_back("Display compile progress=Yes");
    hhp.push_back("Full-text search=Yes");
    hhp.push_back("Index file=" + FName + ".hhk");
    if (!LogFileName.empty()) hhp.push_back("Error log file=" + LogFileName);
    hhp.push_back("Language=0x409 English (United States)");
    hhp.push_back("Title=" + FName);
    hhp.push_back("");
    hhp.push_back("[FILES]");
    // Topic names stand one to a line and unescaped, because the .hhp file is plain text in
    // sections, unlike the two sitemap files.
    hhp.insert(hhp.end(), FTopicFiles.begin(), FTopicFiles.end());
    SaveAnsiCrLf(FDir + FName + ".hhp", hhp);

    std::vector<std::string> hhc;
    WriteSitemapHeader(hhc);
    // The outermost list is opened here and closed after the entries, so top-level entries need no
    // BeginIndentedTocItems.
    hhc.insert(hhc.end(), {"<object type=\"text/site properties\">", "<param name=\"ImageType\" value=\"Folder\">",
                           "</object>", "<ul>"});
    hhc.insert(hhc.end(), FTocItems.begin(), FTocItems.end());
    hhc.push_back("</ul>");
    WriteSitemapFooter(hhc);
    SaveAnsiCrLf(FDir + FName + ".hhc", hhc);

    std::vector<std::string> hhk;
    WriteSitemapHeader(hhk);
    hhk.push_back("<ul>");
    hhk.insert(hhk.end(), FIndexItems.begin(), FIndexItems.end());
    hhk.push_back("</ul>");
    WriteSitemapFooter(hhk);
    SaveAnsiCrLf(FDir + FName + ".hhk", hhk);
}

void TChmProducer::CompileProject(const std::string& CompilerPath, const std::string& StartDir,
                                  const std::string& LogFile, long long TimeLimitMs,
                                  const std::string& LogFileShown) {
    std::error_code ec;
    if (CompilerPath.empty())
        throw EOwnHandledError("No HTML Help compiler is set (ChmCompilerPath of the settings): no " + FName +
                               ".chm was made");
    const std::string shown = ControlCharsAsHex(CompilerPath);
    // Asked before the test for a regular file, which a folder fails too, so that a folder gets
    // its own message.
    if (fs::is_directory(CompilerPath, ec))
        throw EOwnHandledError("The HTML Help compiler " + shown + " is a folder, not a program: no " + FName +
                               ".chm was made");
    if (!fs::is_regular_file(CompilerPath, ec)) throw EOwnHandledError("Cannot find " + shown);
    // Started in the site's folder: a relative name is the current folder's,
    // where it was found.
    const std::string compiler = fs::absolute(CompilerPath, ec).string();
    std::string dir = StartDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // A compiled file of an earlier run must not pass for this one's.
    const std::string chm = dir + FName + ".chm";
    fs::remove(chm, ec);
    // Nor is the log written through a link of its name: a new file.
    if (!LogFile.empty()) fs::remove(LogFile, ec);
    int exitCode = 0;
    // Shown normally: the compiler may show its progress where the user sees it.
    // A Stop (or a stop signal) ends the compiler too: the run waits for
    // nothing it will not use.
    const auto stopped = [this] { return FStop->Requested(); };
    // fs::absolute gives an empty path on failure; the name is then used as it was passed in.
    if (!ExecuteAndWait(compiler.empty() ? CompilerPath : compiler, StartDir, {FName + ".hhp"}, SW_SHOWNORMAL,
                        LogFile, exitCode, TimeLimitMs, stopped)) {
        fs::remove(chm, ec);
        // A stop and an expired time limit both arrive here as false, so the stop is asked about
        // first; what remains is the time limit.
        if (stopped()) throw ECancelled();
        // Rounded up to whole seconds: 1500 ms gives 2499 / 1000 = 2, and 1 ms still reads as 1
        // second.
        const long long seconds = (TimeLimitMs + 999) / 1000;
        throw Exception("The HTML Help compiler " + shown + " did not end within " + std::to_string(seconds) +
                        (seconds == 1 ? " second" : " seconds") + " and was stopped: no " + FName + ".chm was made");
    }
    // An exit code of 0 proves little (the compiler ends with 0 even for a
    // missing project): a compiled file that is not empty is the proof.
    const bool made = fs::is_regular_file(chm, ec) && fs::file_size(chm, ec) > 0 && !ec;
    if (exitCode != 0 || !made) {
        // Only an empty or unusable result is removed; a file with content stays even when the
        // exit code is not 0.
        if (!made) fs::remove(chm, ec);
        throw Exception("The HTML Help compiler made no " + FName + ".chm (exit code " + std::to_string(exitCode) +
                        (LogFile.empty() ? std::string(")")
                                         : "; see " + (LogFileShown.empty() ? LogFile : LogFileShown) + ")"));
    }
}

}  // namespace orl
