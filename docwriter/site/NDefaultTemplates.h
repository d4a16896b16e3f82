#pragma once
// The default templates: built into the program, and written into the default
// templates folder when that folder is missing or holds no file (start-up
// creates the folder, and an empty folder would fail every run).

#include <string>
#include <string_view>
#include <vector>

namespace orl {

struct TTemplateFile {
    std::string_view Name;
    std::string_view Bytes;
};

// Every file of the default templates, in name order.
const std::vector<TTemplateFile>& DefaultTemplateFiles();

// Whether the XSL templates of Folder (its .xsl files, as a site reads them)
// are exactly those built in: the same names, each of the built-in bytes.
bool HoldsDefaultXslTemplates(const std::string& Folder);
// The text of the built-in file of that name; nullptr for none.
const std::string_view* DefaultTemplateText(std::string_view Name);

// "<documents>/Ortolane/Templates/Default/"; empty when the documents folder
// is unknown.
std::string DefaultTemplatesFolder();

// Writes the default templates into Folder (created with its parents) when it
// is missing or holds no file. Returns whether it wrote them. A missing or
// empty folder gets them all at once (written beside it, then renamed into
// its place), so that a run reading it meanwhile finds all or none. Raises
// EFileError when a file cannot be written.
bool InstallDefaultTemplates(const std::string& Folder);

}  // namespace orl
