#include "update/update_checker.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "common/ui_text.h"

// The build passes the update site and this build's version code (cmake/Packaging.cmake);
// a build without them has no site to ask and stays quiet.
#ifndef NW_UPDATE_BASE
#define NW_UPDATE_BASE ""
#endif
#ifndef NW_VERSION_CODE
#define NW_VERSION_CODE 0
#endif

static_assert(std::string_view(NW_UPDATE_BASE).empty() ||
                  std::string_view(NW_UPDATE_BASE).starts_with("https://"),
              "the update site must be reached over HTTPS");
static_assert(NW_VERSION_CODE >= 0, "a version code is never negative");

namespace nw::ui {

namespace {

using nlohmann::json;

// An origin is scheme, host and port, written the way QUrl writes it, with nothing after.
// Anything else could make the announced package prefix mean more than one site.
QUrl parse_origin(const QString& base) {
  const QUrl url(base, QUrl::StrictMode);
  const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
  if (!url.isValid() || !web || url.host().isEmpty() || !url.userInfo().isEmpty() ||
      !url.path().isEmpty() || url.hasQuery() || url.hasFragment() ||
      url.toString(QUrl::FullyEncoded) != base)
    return {};
  return url;
}

int default_port(const QUrl& url) {
  return url.scheme() == QLatin1String("https") ? 443 : 80;
}

bool same_origin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() &&
         a.port(default_port(a)) == b.port(default_port(b));
}

// Whether the whole part of a JSON number, cut toward zero, is above `installed`.
bool whole_part_above(const json& code, qint64 installed) {
  if (code.is_number_unsigned()) {
    return installed < 0 || code.get<std::uint64_t>() > static_cast<std::uint64_t>(installed);
  }
  if (code.is_number_integer()) return code.get<std::int64_t>() > installed;
  return std::trunc(code.get<double>()) > static_cast<double>(installed);
}

// A member shown as text. A string is taken as it is; a number or a boolean as its JSON
// spelling ("2", "1.5", "true"), which is what the site's author wrote; null, a list or
// an object says nothing a player could read, so it counts as absent.
QString member_text(const json& doc, const char* key, const QString& absent) {
  const auto it = doc.find(key);
  if (it == doc.end()) return absent;
  if (it->is_string()) return qs(it->get<std::string>());
  if (it->is_number() || it->is_boolean()) return qs(it->dump());
  return absent;
}

}  // namespace

const QString UpdateChecker::BASE = QStringLiteral(NW_UPDATE_BASE);
const QString UpdateChecker::VERSION_PATH = QStringLiteral("/apps/nuriwheel/version.json");
const QString UpdateChecker::APK_PATH = QStringLiteral("/apps/nuriwheel/NuriWheel-");
const QString UpdateChecker::VERSION_URL = UpdateChecker::BASE + UpdateChecker::VERSION_PATH;
const QString UpdateChecker::APK_PREFIX = UpdateChecker::BASE + UpdateChecker::APK_PATH;
const qint64 UpdateChecker::INSTALLED_VERSION_CODE = NW_VERSION_CODE;

UpdateChecker::UpdateChecker(QObject* parent)
    : UpdateChecker(BASE, INSTALLED_VERSION_CODE, parent) {}

UpdateChecker::UpdateChecker(const QString& base, qint64 installed_code, QObject* parent)
    : QObject(parent), base_(base), origin_(parse_origin(base)), installed_code_(installed_code) {
  qRegisterMetaType<UpdateInfo>();
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, [this] {
    if (reply_) reply_->abort();
  });
}

UpdateChecker::~UpdateChecker() {
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
  }
}

void UpdateChecker::start() {
  if (!request_node) request_node = new QNetworkAccessManager(this);
  check();
}

void UpdateChecker::check() {
  if (!request_node || state_ != State::idle) return;
  state_ = State::requesting;
  if (origin_.isEmpty()) {
    state_ = State::done;
    return;
  }

  QNetworkRequest request{QUrl(version_url())};
  request.setRawHeader("Cache-Control", "no-cache");
  // A manifest is tiny: ask for it as it is, so nothing is ever inflated past the size cap.
  request.setRawHeader("Accept-Encoding", "identity");
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::SameOriginRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  // Only an idle timeout: the deadline below bounds the whole request.
  request.setTransferTimeout(time_limit_ms_);

  reply_ = request_node->get(request);
  reply_->setReadBufferSize(MANIFEST_MAX_BYTES + 1);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &UpdateChecker::_on_meta_data);
  connect(reply_, &QNetworkReply::readyRead, this, &UpdateChecker::_on_ready_read);
  connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::_on_finished);
  deadline_.start(time_limit_ms_);
}

void UpdateChecker::_on_meta_data() {
  if (!reply_) return;
  bool known = false;
  const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  if (known && length > MANIFEST_MAX_BYTES) {
    oversize_ = true;
    reply_->abort();
  }
}

void UpdateChecker::_on_ready_read() {
  if (reply_ && !_take(reply_->readAll())) reply_->abort();
}

bool UpdateChecker::_take(const QByteArray& chunk) {
  if (oversize_ || body_.size() + chunk.size() > MANIFEST_MAX_BYTES) {
    oversize_ = true;
    return false;
  }
  body_ += chunk;
  return true;
}

void UpdateChecker::_on_finished() {
  deadline_.stop();
  QNetworkReply* reply = std::exchange(reply_, nullptr);
  state_ = State::done;
  if (!reply) return;
  reply->deleteLater();

  QNetworkReply::NetworkError result = reply->error();
  // The redirect policy keeps to the site already; this holds whatever Qt does.
  if (result == QNetworkReply::NoError && !same_origin(reply->url(), origin_))
    result = QNetworkReply::InsecureRedirectError;
  if (result == QNetworkReply::NoError && !_take(reply->readAll()))
    result = QNetworkReply::UnknownContentError;
  if (oversize_) result = QNetworkReply::UnknownContentError;

  const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray body = std::exchange(body_, {});
  _on_completed(result, code, body);
}

void UpdateChecker::_on_completed(QNetworkReply::NetworkError result, int response_code,
                                  const QByteArray& body) {
  if (result != QNetworkReply::NoError || response_code != 200) return;
  const UpdateInfo info = parse_update(body, installed_code_, apk_prefix());
  if (!info.empty()) Q_EMIT update_available(info);
}

UpdateInfo UpdateChecker::parse_update(const QByteArray& raw, qint64 installed_code,
                                       const QString& apk_prefix) {
  // A prefix that names no site would let a relative address through.
  if (QUrl(apk_prefix).isRelative()) return {};

  const json doc = json::parse(raw.cbegin(), raw.cend(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return {};

  const auto code = doc.find("versionCode");
  if (code == doc.end() || !code->is_number() || !whole_part_above(*code, installed_code))
    return {};

  const auto url_member = doc.find("url");
  const QString url = url_member != doc.end() && url_member->is_string()
                          ? qs(url_member->get<std::string>())
                          : QString();
  if (!url.startsWith(apk_prefix) || !url.endsWith(QLatin1String(".apk"))) return {};
  // What the system's handler is given must be one address, not something it re-reads.
  if (!QUrl(url, QUrl::StrictMode).isValid()) return {};

  return {member_text(doc, "versionName", QStringLiteral("새 버전")), url,
          member_text(doc, "notes", QString())};
}

QString update_dialog_title() {
  return QStringLiteral("새 버전이 있어요");
}

QString update_dialog_message(const UpdateInfo& info) {
  return text("누리바퀴 %s 버전이 나왔어요.\n%s\n\n설치할 때 Android의 확인이 필요해요.",
              info.versionName.toStdString(), info.notes.toStdString());
}

QString update_confirm_text() {
  return QStringLiteral("업데이트 열기");
}
QString update_cancel_text() {
  return QStringLiteral("나중에");
}
QString update_open_failed_text() {
  return QStringLiteral("업데이트 페이지를 열지 못했어요");
}

bool open_update_url(const QString& url, const UrlOpener& opener) {
  const QUrl target(url, QUrl::StrictMode);
  if (url.isEmpty() || !target.isValid() || target.isRelative()) return false;
  return opener ? opener(target) : QDesktopServices::openUrl(target);
}

void open_update(const UpdateInfo& info, const std::function<void(const QString&)>& toast,
                 const UrlOpener& opener) {
  if (!open_update_url(info.url, opener) && toast) toast(update_open_failed_text());
}

}  // namespace nw::ui

// The meta-object code of UpdateChecker, compiled here rather than with every other moc file.
#include "moc_update_checker.cpp"
