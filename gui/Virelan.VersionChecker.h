#pragma once
// Whether a newer release exists: fetches the maker's version page
// ("a.b.c.d", alone or as the body of an HTML page) and compares it with the
// running program's version, number by number.

#include <QString>

namespace orl {

struct TVersionNumber {
    int Major = 0, Minor = 0, Release = 0, Build = 0;
};

// GET over HTTP(S); true with the body for a response of status 200. Any
// other status, or no response within TimeoutMs, gives false and an empty Text.
bool HttpGetString(const QString& Url, QString& Text, int TimeoutMs = 15000);
// "2.1" gives 2.1.0.0; each part counts its leading digits (blanks and a sign
// before them allowed), a part without digits 0.
TVersionNumber ParseVersionText(const QString& Text);
int CompareVersions(const TVersionNumber& A, const TVersionNumber& B);
// Raises std::runtime_error "Could not get version info from <url>".
TVersionNumber GetVersionFromPage(const QString& Url, QString& Text);
bool IsNewerVersionAvailable(const QString& Url, const TVersionNumber& Own, QString& NewVersionText,
                             bool RaiseOnError);
// The newer version's text, or empty; Own is the running program's version
// ("a.b.c.d").
QString CheckForNewerVersion(const QString& Url, const QString& Own, bool RaiseOnError);
// The address of the version page for the configured host: empty when no
// host is set. A host without scheme is reached over HTTPS.
QString VersionPageUrl(const QString& Host);

}  // namespace orl
