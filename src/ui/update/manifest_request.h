// The update check's one HTTP request, behind a plain interface. The network
// stack, its TLS library and the half a dozen libraries they pull in are in a
// library of their own (update/net/), loaded when the check starts: the game's
// program does not link them, so the start loads none of them.
#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

namespace nw::ui {

class ManifestRequest {
 public:
  // How a request ended: `transferred` when the whole answer came from the
  // site asked, within the time limit and the size cap; then `status` is its
  // HTTP status and `body` its bytes.
  using Answer = std::function<void(bool transferred, int status, const QByteArray& body)>;

  virtual ~ManifestRequest() = default;

  // One GET of `url` with the single extra header "Cache-Control: no-cache",
  // following redirects only within the site, given up after `time_limit_ms`
  // for the whole request or past `max_bytes` of body. `answer` is called
  // once, later, on this thread; never after the request is destroyed.
  virtual void get(const QUrl& url, int time_limit_ms, qint64 max_bytes, Answer answer) = 0;
};

// The network library's request, or nullptr when the library cannot be loaded
// (the check then stays quiet). The library stays loaded for the run.
std::unique_ptr<ManifestRequest> load_manifest_request();

// The function the network library exports, by which it is found.
using MakeManifestRequest = ManifestRequest* (*)();
inline constexpr const char* MAKE_MANIFEST_REQUEST = "nw_make_manifest_request";

}  // namespace nw::ui
