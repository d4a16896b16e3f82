#pragma once
// The comment text of an element: the comment lines around its declaration
// and, for routines, around its implementation, as the source module collects
// them, with the authors' markup for pictures, code and links turned into
// tags of the site builder. The XML export writes it in one of two forms: as
// plain encoded text, or split into the XML elements an author wrote.

#include <string>
#include <string_view>
#include <vector>

#include "options/NOptions.h"

namespace orl {

class TAbsElement;
class TSourceModuleList;

struct TCommentOptions {
    bool UpperFirst = false;
    TCommentCollectMode CollectMode = TCommentCollectMode::cmNormal;
    bool HtmlEncode = false;  // not read here
    bool ShowFromIncludes = false;
    TCommentSubProgMode SubprogMode = TCommentSubProgMode::spBoth;
    bool AlsoOver = false;
    bool AlsoUnder = false;
    bool FirstCharUpper = false;  // not read here
    std::string TrimChars;
    std::string SkipWords;
};

// The comment options of module records (module = true) or of all other
// records, from the project options.
TCommentOptions MakeCommentOptions(const TQsProjectOptions& options, bool module);

// Whether the text after a comment's "///" begins (blanks aside) with one of
// the tags XML documentation comments are made of ("<summary", "<param ",
// "<returns", "<remarks").
bool BeginsWithXmlDocTag(std::string_view afterSlashes);
// Whether a comment, as the lines keep it (its text after "//"), is an XML
// documentation comment: "///" and then one of those tags.
bool IsXmlDocCommentText(std::string_view text);
// Whether a module's comments hold one: only then may a unit read as it is
// written (TQsProjectOptions::CommentsAsWritten) hold comments read as XML tags.
bool ModuleWritesXmlDocComments(const TSourceModuleList& modules, int moduleIndex);
// Whether an element's collected comment text is XML documentation: a line
// of it begins (blanks and slashes aside) with one of those tags. A unit that
// mixes styles is read so a comment at a time: its "{** ... <code>x</code> }"
// comments are prose with inline markup, not elements to be picked from it.
bool IsXmlDocComment(std::string_view collected);

// "<#IMG>" … "</#URLB>" (letter case ignored) to their tags.
std::string ConvertImageTags(std::string_view text);
std::string ConvertCodeTags(std::string_view text);
std::string ConvertUrlTags(std::string_view text);

// The comment of a declared element of the run whose modules are given,
// markup converted; empty for others.
std::string GetCommentText(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options);
// The same text into out (replacing its content): a caller that reads many
// comments keeps one buffer for them.
void GetCommentText(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options,
                    std::string& out);
// The plain form: a comment that is one summary element becomes its
// content; the text is XML-encoded, its first letter raised when asked.
std::string GetCommentXmlText(const TSourceModuleList& modules, const TAbsElement* elem,
                              const TCommentOptions& options);
// The same text into out; text is the buffer for the comment before encoding.
void GetCommentXmlText(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options,
                       std::string& text, std::string& out);
// The tag form: the comment's top-level elements (tag texts and raw
// contents); false when the text is not well-formed in the splitter's sense.
bool GetCommentXmlElements(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options,
                           std::vector<std::string>& names, std::vector<std::string>& values);

}  // namespace orl
