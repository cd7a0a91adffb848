// The update check's request over Qt's network stack. Built as a library of
// its own, loaded by the game when the check starts (update/manifest_request.h).
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <utility>

#include "update/manifest_request.h"

namespace nw::ui {

namespace {

int default_port(const QUrl& url) {
  return url.scheme() == QLatin1String("https") ? 443 : 80;
}

bool same_origin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() &&
         a.port(default_port(a)) == b.port(default_port(b));
}

class NetworkRequest : public ManifestRequest {
 public:
  NetworkRequest() {
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, &manager_, [this] {
      if (reply_) reply_->abort();
    });
  }

  ~NetworkRequest() override {
    if (reply_) {
      reply_->disconnect(&manager_);
      reply_->abort();
    }
  }

  void get(const QUrl& url, int time_limit_ms, qint64 max_bytes, Answer answer) override {
    url_ = url;
    max_bytes_ = max_bytes;
    answer_ = std::move(answer);

    QNetworkRequest request{url};
    request.setRawHeader("Cache-Control", "no-cache");
    // A manifest is tiny: ask for it as it is, so nothing is ever inflated past the size cap.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // Only an idle timeout: the deadline bounds the whole request.
    request.setTransferTimeout(time_limit_ms);

    reply_ = manager_.get(request);
    reply_->setReadBufferSize(max_bytes + 1);
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, &manager_,
                     [this] { on_meta_data(); });
    QObject::connect(reply_, &QNetworkReply::readyRead, &manager_, [this] {
      if (reply_ && !take(reply_->readAll())) reply_->abort();
    });
    QObject::connect(reply_, &QNetworkReply::finished, &manager_, [this] { on_finished(); });
    deadline_.start(time_limit_ms);
  }

 private:
  void on_meta_data() {
    if (!reply_) return;
    bool known = false;
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > max_bytes_) {
      oversize_ = true;
      reply_->abort();
    }
  }

  bool take(const QByteArray& chunk) {
    if (oversize_ || body_.size() + chunk.size() > max_bytes_) {
      oversize_ = true;
      return false;
    }
    body_ += chunk;
    return true;
  }

  void on_finished() {
    deadline_.stop();
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    if (!reply) return;
    reply->deleteLater();
    // The redirect policy keeps to the site already; this holds whatever Qt does.
    bool transferred = reply->error() == QNetworkReply::NoError && same_origin(reply->url(), url_);
    if (transferred && !take(reply->readAll())) transferred = false;
    if (oversize_) transferred = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = std::exchange(body_, {});
    if (Answer answer = std::exchange(answer_, {})) answer(transferred, status, body);
  }

  QNetworkAccessManager manager_;
  QTimer deadline_;
  QPointer<QNetworkReply> reply_;
  QUrl url_;
  qint64 max_bytes_ = 0;
  QByteArray body_;
  bool oversize_ = false;
  Answer answer_;
};

}  // namespace

}  // namespace nw::ui

extern "C" Q_DECL_EXPORT nw::ui::ManifestRequest* nw_make_manifest_request() {
  return new nw::ui::NetworkRequest();
}
