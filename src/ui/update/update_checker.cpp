#include "update/update_checker.h"

#include <QDesktopServices>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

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
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::start() {
  if (!request_node && state_ == State::idle) {
    // A base that is no origin is never asked, so nothing is loaded for it.
    if (!origin_.isEmpty()) request_node = load_manifest_request();
    if (!request_node) state_ = State::done;
  }
  check();
}

void UpdateChecker::check() {
  if (!request_node || state_ != State::idle) return;
  state_ = State::requesting;
  request_node->get(QUrl(version_url()), time_limit_ms_, MANIFEST_MAX_BYTES,
                    [this](bool transferred, int status, const QByteArray& body) {
                      state_ = State::done;
                      _on_completed(transferred, status, body);
                    });
}

void UpdateChecker::_on_completed(bool transferred, int response_code, const QByteArray& body) {
  if (!transferred || response_code != 200) return;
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
