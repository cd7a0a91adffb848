// The start-up question to the update site: is there a newer Android package?
// One GET of the manifest per run, every failure silent, and the answer arrives
// later on the UI thread, so the game never waits for it.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "update/manifest_request.h"

namespace nw::ui {

// What a manifest offers. Empty (no url) when there is nothing to offer.
struct UpdateInfo {
  QString versionName;
  QString url;
  QString notes;

  bool empty() const { return url.isEmpty(); }
  bool operator==(const UpdateInfo&) const = default;
};

class UpdateChecker : public QObject {
  Q_OBJECT

 public:
  // The update site's origin as the build set it, and the addresses made from it.
  static const QString BASE;
  static const QString VERSION_URL;
  static const QString APK_PREFIX;
  // The version code of this build, the one the Android package carries; 0 when unset.
  static const qint64 INSTALLED_VERSION_CODE;

  static constexpr int TIME_LIMIT_MS = 8000;
  // A manifest is a few hundred bytes; anything past this is not one.
  static constexpr qint64 MANIFEST_MAX_BYTES = 64 * 1024;

  enum class State { idle, requesting, done };

  explicit UpdateChecker(QObject* parent = nullptr);
  // Another site and version code, for tests against a local server. `base` is an
  // origin: scheme and host (and port), nothing after it.
  UpdateChecker(const QString& base, qint64 installed_code, QObject* parent = nullptr);
  ~UpdateChecker() override;

  QString version_url() const { return base_ + VERSION_PATH; }
  QString apk_prefix() const { return base_ + APK_PATH; }
  State state() const { return state_; }
  void set_time_limit_ms(int ms) { time_limit_ms_ = ms; }

  // Called once the main screen has taken the checker: loads the network
  // library, creates `request_node` and checks. Without the library the check
  // is over, silently.
  void start();
  // Sends the manifest request, once per run; while it runs, or after, nothing.
  void check();

  // The manifest's text to an offer, or an empty record when nothing is to be offered.
  // Reads nothing but its arguments.
  static UpdateInfo parse_update(const QByteArray& raw,
                                 qint64 installed_code = INSTALLED_VERSION_CODE,
                                 const QString& apk_prefix = APK_PREFIX);

  // Created by start(), owned by the checker.
  std::unique_ptr<ManifestRequest> request_node;

 signals:
  void update_available(const nw::ui::UpdateInfo& info);

 private:
  static const QString VERSION_PATH;
  static const QString APK_PATH;

  void _on_completed(bool transferred, int response_code, const QByteArray& body);

  QString base_;
  QUrl origin_;  // empty when `base_` is not a usable origin: the checker then stays quiet
  qint64 installed_code_ = 0;
  int time_limit_ms_ = TIME_LIMIT_MS;
  State state_ = State::idle;
};

// The update dialog's texts.
QString update_dialog_title();
QString update_dialog_message(const UpdateInfo& info);
QString update_confirm_text();
QString update_cancel_text();
QString update_open_failed_text();

// Opens an address with the system's handler; false when the system says it could not.
using UrlOpener = std::function<bool(const QUrl&)>;
bool open_update_url(const QString& url, const UrlOpener& opener = {});

// The dialog's confirm button: open the package's address, and when that fails say so
// through `toast`.
void open_update(const UpdateInfo& info, const std::function<void(const QString&)>& toast,
                 const UrlOpener& opener = {});

}  // namespace nw::ui

Q_DECLARE_METATYPE(nw::ui::UpdateInfo)
