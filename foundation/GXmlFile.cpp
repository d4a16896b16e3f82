#include "foundation/GXmlFile.h"

#include <algorithm>

#include "foundation/Virelan.FileUtils.h"

namespace orl {

TXmlFileSimpleReader::TXmlFileSimpleReader(const std::string& path) { LoadFromBytes(ReadFileBytes(path)); }

std::string TXmlFileSimpleReader::GetTagValue(const std::string& tag, const std::string& defaultValue, int minLine,
                                              int maxLine) const {
    const int first = minLine < 0 ? 0 : minLine;
    const int last = maxLine < 0 ? Count() - 1 : std::min(maxLine, Count() - 1);
    const std::string start = "<" + tag;
    for (int i = first; i <= last; ++i) {
        const std::string& line = Get(i);
        const std::size_t at = line.find(start);
        if (at == std::string::npos) continue;
        const std::size_t close = line.find('>', at + start.size());
        if (close == std::string::npos) continue;
        const std::size_t end = line.find('<', close + 1);
        if (end == std::string::npos) continue;
        return line.substr(close + 1, end - close - 1);
    }
    return defaultValue;
}

}  // namespace orl
