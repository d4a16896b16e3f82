#pragma once
// Reads single values out of an XML file without parsing it: the lines of the
// file, and the text between a start tag and the next "<" on the same line.

#include <string>

#include "foundation/StringList.h"

namespace orl {

class TXmlFileSimpleReader : public TStringList {
public:
    // The lines of the text file at `path` (encoding from its byte-order mark,
    // Windows-1252 without one; Windows paths and any letter case accepted).
    // Raises EFOpenError when it cannot be read.
    explicit TXmlFileSimpleReader(const std::string& path);

    // In lines minLine to maxLine (0-based, both included; -1 means the first
    // resp. the last line), the first line holding "<" + tag (exact, so a tag
    // may carry attributes as written) whose value ends on the same line: the
    // text after the next ">" up to the next "<". A line where the start tag
    // or the value goes on to the next line is passed over. `defaultValue`
    // when no line gives a value.
    std::string GetTagValue(const std::string& tag, const std::string& defaultValue, int minLine = -1,
                            int maxLine = -1) const;
};

}  // namespace orl
