// A template written in an encoding other than UTF-8 is read as it is
// written: libxml2 converts it through the C library's iconv, or through ICU
// for the names only ICU knows.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iconv.h>
#include <sstream>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// Text converted from UTF-8 to Encoding by iconv, empty when it cannot be.
std::string Encoded(const std::string& Text, const char* Encoding) {
    iconv_t cd = ::iconv_open(Encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(Text.size() * 4, '\0');
    char* in = const_cast<char*>(Text.data());
    char* to = out.data();
    std::size_t inLeft = Text.size(), outLeft = out.size();
    const bool done = ::iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    ::iconv_close(cd);
    if (!done) return {};
    out.resize(out.size() - outLeft);
    return out;
}

// Text with each character beyond ASCII written as a character reference,
// so that any encoding can hold it.
std::string AsciiOnly(const std::string& Utf8) {
    std::string out;
    for (std::size_t i = 0; i < Utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(Utf8[i]);
        if (lead < 0x80) {
            out += Utf8[i++];
            continue;
        }
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        unsigned code = lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < Utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(Utf8[i + k]) & 0x3F);
        out += "&#" + std::to_string(code) + ";";
        i += length;
    }
    return out;
}

// A template in an encoding libxml2 asks a converter for (it knows UTF-8,
// UTF-16, Latin-1 and ASCII itself) is read as written: its text reaches the
// page, in UTF-8.
struct TEncodedTemplate {
    const char* Encoding;  // as the template declares it
    const char* Text;      // UTF-8
    const char* IconvName = nullptr;  // the test's own name for it, where iconv has another
};

class TemplateEncodings : public ::testing::TestWithParam<TEncodedTemplate> {};

TEST_P(TemplateEncodings, ATemplateInThatEncodingIsReadAsWritten) {
    const TEncodedTemplate& c = GetParam();
    TConsoleHome home;
    const std::string src = home.Root + "/src", templates = home.Root + "/Templates";
    WriteText(src + "/App.dpr", "program App;\nuses Shapes;\nbegin\nend.\n");
    WriteText(src + "/Shapes.pas", "unit Shapes;\n\ninterface\n\nimplementation\n\nend.\n");
    fs::copy(std::string(ORTOLANE_SOURCE_DIR) + "/templates", templates, fs::copy_options::recursive);
    std::string module = ReadFileBytes(templates + "/Module.xsl");
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string kind = "<p class=\"kind\"><xsl:value-of select=\"$selfKind\"/></p>";
    ASSERT_EQ(module.rfind(declaration, 0), 0u);
    module = AsciiOnly(module);
    ASSERT_NE(module.find(kind), std::string::npos);
    module.replace(module.find(kind), kind.size(),
                   "<p class=\"kind\"><xsl:value-of select=\"$selfKind\"/> " + std::string(c.Text) + "</p>");
    module.replace(0, declaration.size(), "<?xml version=\"1.0\" encoding=\"" + std::string(c.Encoding) + "\"?>");
    const char* iconvName = c.IconvName != nullptr ? c.IconvName : c.Encoding;
    const std::string encoded = Encoded(module, iconvName);
    if (encoded.empty()) GTEST_SKIP() << "iconv here has no " << iconvName;
    ASSERT_EQ(encoded.find(c.Text), std::string::npos) << "the text reads the same in UTF-8";
    WriteText(templates + "/Module.xsl", encoded);
    WriteText(home.Root + "/App.orp", "[General]\nOutputRootDir=" + home.Root + "/Out\nUseDefaultTemplates=0\n"
                                      "TemplatesDir=" + templates + "\n[Project]\nPath=" + src + "/App.dpr\n");
    const TProgramResult r = home.Run({home.Root + "/App.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    int pages = 0;
    for (const auto& e : fs::directory_iterator(home.Root + "/Out/App"))
        if (e.path().extension() == ".htm" && ReadFileBytes(e.path()).find(c.Text) != std::string::npos) ++pages;
    EXPECT_EQ(pages, 2) << "the two modules' pages";
}

INSTANTIATE_TEST_SUITE_P(Converters, TemplateEncodings,
                         ::testing::Values(TEncodedTemplate{"windows-1250", "Žluťoučký kůň"},
                                           TEncodedTemplate{"KOI8-R", "Модуль"},
                                           TEncodedTemplate{"ISO-8859-7", "Ενότητα"},
                                           TEncodedTemplate{"EUC-JP", "モジュール"},
                                           // Names iconv does not know, which libxml2 asks ICU for.
                                           TEncodedTemplate{"x-sjis", "モジュール", "SHIFT_JIS"},
                                           TEncodedTemplate{"ibm-437", "Modulé Äß", "IBM437"},
                                           TEncodedTemplate{"x-mac-roman", "Modulé ƒ", "MACINTOSH"},
                                           TEncodedTemplate{"ks_c_5601-1987", "모듈", "CP949"}),
                         [](const auto& Info) {
                             std::string name;
                             for (const char ch : std::string(Info.param.Encoding))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

}  // namespace
}  // namespace orl::test
