// Dates and times of the export ("DateTime", "Modified"): the user's short
// date and long time, the date alone at midnight, always UTF-8.

#include <gtest/gtest.h>

#include <locale.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "docwriter/export/NXML.h"
#include "foundation/TextEncoding.h"

namespace orl {
namespace {

// Sets environment variables for one test and puts the old values back.
class TEnvironment {
public:
    ~TEnvironment() {
        for (const auto& [name, value] : FSaved)
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        tzset();
    }
    void Set(const std::string& name, const char* value) {
        if (!FSaved.count(name)) {
            const char* old = std::getenv(name.c_str());
            FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
        tzset();
    }

private:
    std::map<std::string, std::optional<std::string>> FSaved;
};

std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    const std::time_t time = timegm(&t);
    gmtime_r(&time, &t);  // fills in the day of the week
    return t;
}

bool Installed(const char* name) {
    locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return false;
    freelocale(loc);
    return true;
}

struct TFormatCase {
    const char* Locale;
    std::tm Time;
    const char* Expected;
};

TEST(ExportDateTime, ShortDateAndLongTimeOfTheLocaleAndTheDateAloneAtMidnight) {
    const TFormatCase cases[] = {
        {"C", At(2026, 12, 18, 8, 10, 36), "12/18/26 08:10:36"},
        {"POSIX", At(2026, 12, 18, 20, 5, 9), "12/18/26 20:05:09"},
        {"C", At(2026, 12, 18, 0, 0, 0), "12/18/26"},
        {"C", At(2026, 12, 18, 0, 0, 1), "12/18/26 00:00:01"},
        {"C", At(2026, 12, 18, 0, 1, 0), "12/18/26 00:01:00"},
        {"C", At(1999, 1, 2, 12, 0, 0), "01/02/99 12:00:00"},
        // A locale that is not installed writes as the C locale does.
        {"xx_NO.WHERE", At(2026, 12, 18, 8, 10, 36), "12/18/26 08:10:36"},
    };
    for (const TFormatCase& c : cases) EXPECT_EQ(FormatLocalDateTime(c.Time, c.Locale), c.Expected) << c.Locale;
}

TEST(ExportDateTime, InstalledLocalesWriteTheirOwnForms) {
    const TFormatCase cases[] = {
        {"de_DE.UTF-8", At(2026, 12, 18, 8, 10, 36), "18.12.2026 08:10:36"},
        {"de_DE.UTF-8", At(2026, 12, 18, 0, 0, 0), "18.12.2026"},
        {"en_US.UTF-8", At(2026, 12, 18, 20, 10, 36), "12/18/2026 08:10:36 PM"},
        {"nl_NL.UTF-8", At(2026, 12, 18, 8, 10, 36), "18-12-26 08:10:36"},
        // Another character set: the text still comes out as UTF-8.
        {"ja_JP.EUC-JP", At(2026, 12, 18, 8, 10, 36),
         "2026\xE5\xB9\xB4" "12\xE6\x9C\x88" "18\xE6\x97\xA5 08\xE6\x99\x82" "10\xE5\x88\x86" "36\xE7\xA7\x92"},
    };
    int installed = 0;
    for (const TFormatCase& c : cases) {
        if (!Installed(c.Locale)) continue;
        ++installed;
        const std::string text = FormatLocalDateTime(c.Time, c.Locale);
        EXPECT_EQ(text, c.Expected) << c.Locale;
        EXPECT_TRUE(IsValidUtf8(text)) << c.Locale;
    }
    if (installed == 0) GTEST_SKIP() << "none of de_DE, en_US, nl_NL (UTF-8), ja_JP.EUC-JP is installed";
}

TEST(ExportDateTime, TheLocaleIsTheUsersTimeLocale) {
    TEnvironment env;
    struct TCase {
        const char* All;
        const char* Time;
        const char* Lang;
        const char* Expected;
    };
    const TCase cases[] = {
        {nullptr, nullptr, nullptr, "C"},
        {nullptr, nullptr, "nl_NL.UTF-8", "nl_NL.UTF-8"},
        {nullptr, "de_DE.UTF-8", "nl_NL.UTF-8", "de_DE.UTF-8"},
        {"en_US.UTF-8", "de_DE.UTF-8", "nl_NL.UTF-8", "en_US.UTF-8"},
        {"", "de_DE.UTF-8", "", "de_DE.UTF-8"},  // empty counts as unset
    };
    for (const TCase& c : cases) {
        env.Set("LC_ALL", c.All);
        env.Set("LC_TIME", c.Time);
        env.Set("LANG", c.Lang);
        EXPECT_EQ(UserTimeLocaleName(), c.Expected);
    }
    // The export's text: local time of the time zone, the user's locale.
    env.Set("TZ", "UTC");
    env.Set("LC_ALL", nullptr);
    env.Set("LC_TIME", "C");
    std::tm t = At(2026, 12, 18, 8, 10, 36);
    EXPECT_EQ(FormatXmlDateTime(timegm(&t)), "12/18/26 08:10:36");
    t = At(2026, 12, 18, 0, 0, 0);
    EXPECT_EQ(FormatXmlDateTime(timegm(&t)), "12/18/26");
    env.Set("TZ", "EST5");  // midnight there is 05:00 universal time
    t = At(2026, 12, 18, 5, 0, 0);
    EXPECT_EQ(FormatXmlDateTime(timegm(&t)), "12/18/26");
    if (Installed("de_DE.UTF-8")) {
        env.Set("LC_TIME", "de_DE.UTF-8");
        EXPECT_EQ(FormatXmlDateTime(timegm(&t)), "18.12.2026");
    }
}

}  // namespace
}  // namespace orl
