/*
 * Fetches a version text over HTTP, reads it as four integers and compares them with the caller's
 * own version. CheckForNewerVersion parses that own version and calls IsNewerVersionAvailable,
 * which reaches HttpGetString through GetVersionFromPage. The fetch blocks its caller in a local
 * event loop until the reply ends or times out. A failed fetch is a false result, which the page
 * step turns into an exception; RaiseOnError then decides whether the caller sees it or just
 * "nothing newer".
 */
#include "gui/Virelan.VersionChecker.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

namespace orl {

namespace {

// The integer a version part starts with: blanks, an optional sign, digits.
int LeadingInt(const QString& Part) {
    int i = 0;
    while (i < Part.size() && Part[i].isSpace()) ++i;
    bool negative = false;
    if (i < Part.size() && (Part[i] == '+' || Part[i] == '-')) negative = Part[i++] == '-';
    long long value = 0;
    bool any = false;
    // Stops at the first character that is no digit, so "12beta" gives 12.
    while (i < Part.size() && Part[i] >= '0' && Part[i] <= '9' && value < 1000000000) {
        value = value * 10 + (Part[i++].unicode() - '0');
        any = true;
    }
    if (!any) return 0;
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

bool HttpGetString(const QString& Url, QString& Text, int TimeoutMs) {
    Text.clear();
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(Url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // An abort also makes the reply emit finished, so a timeout leaves the loop the same way as a
    // normal end, and the reply's error then makes ok false.
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(TimeoutMs);
    // A reply that has already ended emits no second finished, so entering the loop for it would
    // wait for a quit that never comes.
    if (!reply->isFinished()) loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
    if (ok) Text = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    return ok;
}

TVersionNumber ParseVersionText(const QString& Text) {
    const QStringList parts = Text.split('.');
    TVersionNumber v;
    int* fields[] = {&v.Major, &v.Minor, &v.Release, &v.Build};
    for (int i = 0; i < 4 && i < parts.size(); ++i) *fields[i] = LeadingInt(parts[i]);
    return v;
}

int CompareVersions(const TVersionNumber& A, const TVersionNumber& B) {
    const int a[] = {A.Major, A.Minor, A.Release, A.Build};
    const int b[] = {B.Major, B.Minor, B.Release, B.Build};
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

TVersionNumber GetVersionFromPage(const QString& Url, QString& Text) {
    Text.clear();
    QString page;
    if (HttpGetString(Url, page)) {
        Text = page;
        // Of a longer page only the part between the body tags is kept; 6 is the length of the
        // opening tag. Without both tags in order Text stays empty and the function throws.
        if (page.size() > 100) {
            Text.clear();
            const int open = page.indexOf(QStringLiteral("<body>"));
            const int close = page.indexOf(QStringLiteral("</body>"));
            if (open >= 0 && close >= open + 6) Text = page.mid(open + 6, close - open - 6);
        }
    }
    // A version needs at least one digit: an empty or wordy page is no version.
    if (!Text.isEmpty() && Text.size() < 100) {
        bool digit = false;
        for (QChar c : Text) digit = digit || c.isDigit();
        if (digit) return ParseVersionText(Text);
    }
    Text.clear();
    throw std::runtime_error("Could not get version info from " + Url.toStdString());
}

bool IsNewerVersionAvailable(const QString& Url, const TVersionNumber& Own, QString& NewVersionText,
                             bool RaiseOnError) {
    NewVersionText.clear();
    TVersionNumber page;
    QString text;
    try {
        page = GetVersionFromPage(Url, text);
    } catch (const std::exception& e) {
        if (RaiseOnError) throw std::runtime_error(e.what());
        return false;
    }
    if (CompareVersions(page, Own) <= 0) return false;
    NewVersionText = text;
    return true;
}

QString CheckForNewerVersion(const QString& Url, const QString& Own, bool RaiseOnError) {
    QString text;
    if (IsNewerVersionAvailable(Url, ParseVersionText(Own), text, RaiseOnError)) return text;
    return QString();
}

QString VersionPageUrl(const QString& Host) {
    QString host = Host.trimmed();
    if (host.isEmpty()) return QString();
    while (host.endsWith('/')) host.chop(1);
    if (!host.contains(QStringLiteral("://"))) host = QStringLiteral("https://") + host;
    return host + QStringLiteral("/ORLV.htm");
}

}  // namespace orl
