/*
 * Builds the report text and the two web addresses that go with it. Both addresses start from
 * ServerBase, which returns nothing for an unusable server setting; that becomes an invalid URL,
 * which the caller must test for. The code and the report pass through PercentEncodedGbk before
 * they are joined to the rest.
 */
#include "core/dialogs/ErrorReportUpload.h"

#include "core/Gbk.h"

#include <QByteArray>
#include <QString>

namespace {
QByteArray PercentEncodedGbk(const std::string& text)
{
    // The escapes are made from the GBK bytes, not from UTF-8: "中" becomes %D6%D0. An "&" in the
    // text becomes %26, so it cannot end a query value early.
    const std::string gbk = GbkEncode(text);
    return QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size())).toPercentEncoding();
}

// "http://server/" when the server setting names a host (and maybe a port)
// and nothing else; empty otherwise.
QByteArray ServerBase(const std::string& server)
{
    const QString text = QString::fromStdString(server).trimmed();
    if (text.isEmpty())
        return {};
    const QUrl base(QStringLiteral("http://") + text + QLatin1Char('/'), QUrl::StrictMode);
    // Nothing but host and port may remain: "example.com:8080" passes, while "example.com/x" gives
    // the path "/x/" and is refused.
    if (!base.isValid() || base.host().isEmpty() || !base.userInfo().isEmpty()
        || base.path() != QLatin1String("/") || base.hasQuery() || base.hasFragment())
        return {};
    return base.toEncoded();
}
}

std::string ErrorReportHtml(const ErrorReportSubmission& fields, const std::string& programAndVersion,
                            const std::string& title, const std::string& reason,
                            const std::string& place)
{
    return "提交者：" + fields.name + "<BR>" + "联系方法：" + fields.contact + "<BR><BR>" + "软件："
        + programAndVersion + "<BR><BR>" + "【" + title + "】时发生了错误！<BR>" + "错误原因如下：<BR>"
        + reason + "<BR><BR>" + "发生错误的代码：  <BR><BR>" + place + "<BR><BR>" + "故障描述：<BR>"
        + fields.description;
}

QUrl ErrorReportUploadUrl(const std::string& server, const std::string& code,
                          const std::string& reportHtml)
{
    const QByteArray base = ServerBase(server);
    if (base.isEmpty())
        return {};
    // The pieces are percent-encoded bytes already, so they are parsed in that form.
    return QUrl::fromEncoded(base + "sjtt.asp?ID=" + PercentEncodedGbk(code) + "&cn="
                                 + PercentEncodedGbk(reportHtml),
                             QUrl::StrictMode);
}

QUrl ErrorReportPageUrl(const std::string& server, const std::string& code)
{
    const QByteArray base = ServerBase(server);
    if (base.isEmpty())
        return {};
    return QUrl::fromEncoded(base + "bbs/10_" + PercentEncodedGbk(code) + ".htm", QUrl::StrictMode);
}
