// The update check: the manifest rules, the one request against a local site, and the
// dialog's texts and opener.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "update/update_checker.h"

using nw::ui::UpdateChecker;
using nw::ui::UpdateInfo;

namespace {

const QString SITE = QStringLiteral("https://updates.example.org");
const QString PREFIX = SITE + QStringLiteral("/apps/nuriwheel/NuriWheel-");
// Taken from the checker itself, so the sizes CAP and CAP + 1 stay on either side of the limit if
// it changes.
constexpr qint64 CAP = UpdateChecker::MANIFEST_MAX_BYTES;

// The address in a manifest has to begin with the prefix of the site that is asked, so the request
// tests pass site.prefix(). The default code 13 is one above the 12 they give the checker, which
// makes the manifest an offer.
QByteArray manifest_for(const QString& prefix, int code = 13) {
  return QStringLiteral(R"({"versionCode":%1,"url":"%2","versionName":"1.3.0","notes":"고친 것"})")
      .arg(code)
      .arg(prefix + QStringLiteral("1.3.0.apk"))
      .toUtf8();
}

// The same manifest grown to exactly `size` bytes with trailing spaces, which JSON allows.
QByteArray manifest_of_size(const QString& prefix, qint64 size) {
  QByteArray body = manifest_for(prefix);
  // The padding keeps the JSON valid, so a grown manifest can only be dropped for its size. A
  // `size` below the manifest's own length adds nothing and the result is then longer than asked.
  body.append(QByteArray(size - body.size(), ' '));
  return body;
}

// ---- a local update site -------------------------------------------------------------------

struct Request {
  QByteArray method;
  QByteArray path;
  QHash<QByteArray, QByteArray> headers;  // names in lower case
};

QByteArray reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 203: return "Non-Authoritative Information";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Server Error";
  }
}

// The last "\r\n" is the blank line that ends the head, so `extra` must be empty or whole lines
// that each end in "\r\n". Without a length or chunked line in it, the client takes the body to
// run until the connection closes.
QByteArray head(int status, const QByteArray& extra) {
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) +
         "\r\nContent-Type: application/json\r\nConnection: close\r\n" + extra + "\r\n";
}

// The length is counted in UTF-8 bytes, not characters, so the Korean notes are not cut short.
QByteArray answer(int status, const QByteArray& body, const QByteArray& extra = {}) {
  return head(status, "Content-Length: " + QByteArray::number(body.size()) + "\r\n" + extra) + body;
}

// Chunk sizes are written in hexadecimal: a body of 10000 bytes goes out as a chunk "2000" (8192
// bytes) and a chunk "710" (1808 bytes). The chunk of size 0 marks the end, and an empty body
// consists of that alone.
QByteArray chunked(const QByteArray& body) {
  QByteArray out = head(200, "Transfer-Encoding: chunked\r\n");
  for (qsizetype at = 0; at < body.size(); at += 8192) {
    const QByteArray piece = body.mid(at, 8192);
    out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
  }
  return out + "0\r\n\r\n";
}

// disconnectFromHost closes the connection after the written bytes have gone out, so a body as
// large as the cap still arrives whole.
void send_and_close(QTcpSocket* socket, const QByteArray& bytes) {
  socket->write(bytes);
  socket->disconnectFromHost();
}

// Accepts connections on 127.0.0.1, over TLS when given a configuration, reads each
// request's head and hands it to `respond`.
class Site : public QObject {
 public:
  using Responder = std::function<void(QTcpSocket*, const Request&)>;

  // Both kinds of server are held as a QTcpServer, so accepting and reading are the same code with
  // or without TLS. Port 0 lets the system pick a free one, so several sites can run side by side.
  explicit Site(std::optional<QSslConfiguration> tls = {}) {
    if (tls) {
      auto* server = new QSslServer(this);
      server->setSslConfiguration(*tls);
      server_ = server;
    } else {
      server_ = new QTcpServer(this);
    }
    EXPECT_TRUE(server_->listen(QHostAddress::LocalHost, 0));
    // Unlike newConnection, this signal comes when the connection is already in the queue that
    // accept() empties; over TLS that is after the handshake.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, &Site::accept);
    scheme_ = tls ? QStringLiteral("https") : QStringLiteral("http");
  }

  QString base() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme_).arg(server_->serverPort());
  }
  QString prefix() const { return base() + QStringLiteral("/apps/nuriwheel/NuriWheel-"); }

  // Runs straight from read() for each request head. A test sets its own before it starts the
  // check; a responder that writes nothing leaves the client waiting.
  Responder respond = [](QTcpSocket* socket, const Request&) {
    send_and_close(socket, answer(404, "{}"));
  };
  // Counted apart from the requests, so a connection that is opened without asking for anything
  // still shows.
  int connections = 0;
  std::vector<Request> requests;

 private:
  void accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      ++connections;
      // The sockets live as long as the Site, even after they disconnect, so the pointers used as
      // keys in pending_ are not reused for a later connection.
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }
  }

  void read(QTcpSocket* socket) {
    // TCP may deliver a head in pieces, so what has come so far is kept for each socket until the
    // blank line arrives. The reference must stay valid through the loop: a responder must not run
    // the event loop, where another connection could add an entry to pending_.
    QByteArray& pending = pending_[socket];
    pending += socket->readAll();
    // One read may hold several heads, and each is answered in turn. Bodies are not expected:
    // bytes after a blank line count as the start of the next head.
    for (qsizetype end; (end = pending.indexOf("\r\n\r\n")) >= 0;) {
      const QList<QByteArray> lines = pending.left(end).split('\n');
      pending.remove(0, end + 4);
      Request request;
      // "GET /a HTTP/1.1" gives the method "GET" and the path "/a". value() returns an empty array
      // for a missing part, so a malformed line gives empty fields and not a crash.
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      request.method = first.value(0);
      request.path = first.value(1);
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
          request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                 lines[i].mid(colon + 1).trimmed());
      }
      // Recorded before the answer goes out, so a test that sees the check done also finds its
      // request here.
      requests.push_back(request);
      respond(socket, request);
    }
  }

  QTcpServer* server_ = nullptr;
  QString scheme_;
  QHash<QTcpSocket*, QByteArray> pending_;
};

// A port on which nothing listens.
QString closed_base() {
  QTcpServer probe;
  EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  // Read while the probe still listens, since a closed server reports port 0.
  const quint16 port = probe.serverPort();
  probe.close();
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// A check ends by its own time limit at the latest: waiting past it never
// fails a check that a slow machine took long over.
bool done(const UpdateChecker& checker, int ms = UpdateChecker::TIME_LIMIT_MS + 2000) {
  // qWaitFor runs the event loop, which the checker, the timers and the local site all need in
  // order to move, and it returns as soon as the state is done. A test that sets its own time
  // limit also passes its own `ms`.
  return QTest::qWaitFor([&] { return checker.state() == UpdateChecker::State::done; }, ms);
}

// Gives an empty UpdateInfo when there was no signal, so a comparison fails with a message and
// does not read past the end of the spy.
UpdateInfo offered(const QSignalSpy& spy) {
  return spy.isEmpty() ? UpdateInfo{} : spy.first().first().value<UpdateInfo>();
}

}  // namespace

// ---- the manifest ------------------------------------------------------------------------------

TEST(ParseUpdate, FollowsTheManifestRules) {
  const QString url = PREFIX + QStringLiteral("1.3.0.apk");
  const QByteArray good_url = "\"url\":\"" + url.toUtf8() + "\"";
  // What a manifest with nothing but a code and an address gives: the name falls back to a fixed
  // text and the notes stay empty.
  const UpdateInfo plain{QStringLiteral("새 버전"), url, QString()};
  struct Case {
    const char* name;
    qint64 installed;
    QByteArray raw;
    // Without a value the manifest must be dropped, which parse_update shows by returning an empty
    // info.
    std::optional<UpdateInfo> offer;
  };
  // Only the whole part of the code is compared: 12.9 counts as 12 and is not newer than 12, 13.2
  // counts as 13 and is, and 0.5 counts as 0. The boolean and the null are tried with 0 installed,
  // so a `true` read as 1 would show up as an offer. Codes too large for 64 bits must still count
  // as newer: 18446744073709551615 wrapped to a signed number would be -1.
  const Case cases[] = {
      // the version code
      {"newer code", 12, "{\"versionCode\":13," + good_url + "}", plain},
      {"same code", 12, "{\"versionCode\":12," + good_url + "}", {}},
      {"older code", 12, "{\"versionCode\":11," + good_url + "}", {}},
      {"fraction whose whole part is the same", 12, "{\"versionCode\":12.9," + good_url + "}", {}},
      {"fraction whose whole part is newer", 12, "{\"versionCode\":13.2," + good_url + "}", plain},
      {"code as a string", 12, "{\"versionCode\":\"13\"," + good_url + "}", {}},
      {"code as a boolean", 0, "{\"versionCode\":true," + good_url + "}", {}},
      {"code as null", 0, "{\"versionCode\":null," + good_url + "}", {}},
      {"code in a list", 0, "{\"versionCode\":[13]," + good_url + "}", {}},
      {"code missing", 0, "{" + good_url + "}", {}},
      {"nothing installed, code 1", 0, "{\"versionCode\":1," + good_url + "}", plain},
      {"nothing installed, code 0.5", 0, "{\"versionCode\":0.5," + good_url + "}", {}},
      {"nothing installed, code 0", 0, "{\"versionCode\":0," + good_url + "}", {}},
      {"nothing installed, negative code", 0, "{\"versionCode\":-4," + good_url + "}", {}},
      {"nothing installed, code -0.5", 0, "{\"versionCode\":-0.5," + good_url + "}", {}},
      {"code past 64 bits", 12, "{\"versionCode\":18446744073709551615," + good_url + "}", plain},
      {"huge real code", 12, "{\"versionCode\":1e300," + good_url + "}", plain},
      // the address
      {"plain http",
       0,
       "{\"versionCode\":13,\"url\":\"http://updates.example.org/apps/nuriwheel/"
       "NuriWheel-1.3.0.apk\"}",
       {}},
      {"capital .APK",
       0,
       "{\"versionCode\":13,\"url\":\"" + (PREFIX + "1.3.0.APK").toUtf8() + "\"}",
       {}},
      {"query after .apk",
       0,
       "{\"versionCode\":13,\"url\":\"" + (PREFIX + "1.3.0.apk?x").toUtf8() + "\"}",
       {}},
      {"another site with the same path",
       0,
       "{\"versionCode\":13,\"url\":\"https://updates.example.org.evil.test/apps/nuriwheel/"
       "NuriWheel-1.3.0.apk\"}",
       {}},
      {"prefix without the dash",
       0,
       "{\"versionCode\":13,\"url\":\"https://updates.example.org/apps/nuriwheel/"
       "NuriWheel.apk\"}",
       {}},
      {"address with a space",
       0,
       "{\"versionCode\":13,\"url\":\"" + (PREFIX + "1.3 .apk").toUtf8() + "\"}",
       {}},
      {"address missing", 0, "{\"versionCode\":13}", {}},
      {"address as a number", 0, "{\"versionCode\":13,\"url\":7}", {}},
      // versionName and notes as text
      {"name and notes", 0,
       "{\"versionCode\":13," + good_url + ",\"versionName\":\"1.3.0\",\"notes\":\"버스 추가\"}",
       UpdateInfo{"1.3.0", url, QStringLiteral("버스 추가")}},
      {"name and notes as numbers", 0,
       "{\"versionCode\":13," + good_url + ",\"versionName\":2,\"notes\":1.5}",
       UpdateInfo{"2", url, "1.5"}},
      {"name as a boolean", 0, "{\"versionCode\":13," + good_url + ",\"versionName\":true}",
       UpdateInfo{"true", url, ""}},
      {"name and notes null", 0,
       "{\"versionCode\":13," + good_url + ",\"versionName\":null,\"notes\":null}", plain},
      {"name and notes as list and object", 0,
       "{\"versionCode\":13," + good_url + ",\"versionName\":[\"1.3\"],\"notes\":{\"ko\":\"새\"}}",
       plain},
      {"other members ignored", 0, "{\"versionCode\":13," + good_url + ",\"size\":123}", plain},
      // not a manifest at all
      {"empty", 0, "", {}},
      {"syntax error", 0, "{\"versionCode\":13,", {}},
      {"a list", 0, "[{\"versionCode\":13," + good_url + "}]", {}},
      {"a number", 0, "13", {}},
      {"a string", 0, "\"13\"", {}},
      {"null", 0, "null", {}},
      {"not UTF-8", 0, "{\"versionCode\":13," + good_url + ",\"notes\":\"\xff\xfe\"}", {}},
      {"deeply nested", 0, QByteArray(30000, '[') + QByteArray(30000, ']'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UpdateInfo info = UpdateChecker::parse_update(c.raw, c.installed, PREFIX);
    if (c.offer) {
      EXPECT_EQ(info, *c.offer);
    } else {
      EXPECT_TRUE(info.empty());
    }
  }
}

TEST(ParseUpdate, UsesTheBuildsSiteAndVersionCode) {
  // What cmake/Packaging.cmake hands to the code: an HTTPS origin and a version code.
  ASSERT_TRUE(UpdateChecker::BASE.startsWith(QLatin1String("https://")));
  // The paths appended to the base begin with a slash, so one at its end would be doubled.
  EXPECT_FALSE(UpdateChecker::BASE.endsWith('/'));
  EXPECT_EQ(UpdateChecker::VERSION_URL, UpdateChecker::BASE + "/apps/nuriwheel/version.json");
  EXPECT_EQ(UpdateChecker::APK_PREFIX, UpdateChecker::BASE + "/apps/nuriwheel/NuriWheel-");
  ASSERT_GT(UpdateChecker::INSTALLED_VERSION_CODE, 0);

  // The address is the prefix followed by "x.apk": %2 is the placeholder and the x after it is
  // already part of the file name.
  const auto raw = [](qint64 code) {
    return QStringLiteral(R"({"versionCode":%1,"url":"%2x.apk"})")
        .arg(code)
        .arg(UpdateChecker::APK_PREFIX)
        .toUtf8();
  };
  // Leaves out the installed code and the prefix, so the defaults are under test: one code above
  // the build's own is an offer, the build's own code is not.
  EXPECT_FALSE(UpdateChecker::parse_update(raw(UpdateChecker::INSTALLED_VERSION_CODE + 1)).empty());
  EXPECT_TRUE(UpdateChecker::parse_update(raw(UpdateChecker::INSTALLED_VERSION_CODE)).empty());
}

// ---- the dialog ---------------------------------------------------------------------------------

TEST(UpdateDialog, Texts) {
  EXPECT_EQ(nw::ui::update_dialog_title(), QStringLiteral("새 버전이 있어요"));
  EXPECT_EQ(nw::ui::update_confirm_text(), QStringLiteral("업데이트 열기"));
  EXPECT_EQ(nw::ui::update_cancel_text(), QStringLiteral("나중에"));
  EXPECT_EQ(nw::ui::update_open_failed_text(), QStringLiteral("업데이트 페이지를 열지 못했어요"));

  // The message is the sentence with the version, the notes, an empty line and the hint about
  // installing. With notes of one line that makes four lines.
  EXPECT_EQ(
      nw::ui::update_dialog_message({"1.3.0", PREFIX + "1.3.0.apk", "정비 화면이 빨라졌어요"}),
      QStringLiteral("누리바퀴 1.3.0 버전이 나왔어요.\n정비 화면이 빨라졌어요\n\n"
                     "설치할 때 Android의 확인이 필요해요."));
  // Without notes the second line is empty.
  const UpdateInfo no_notes = UpdateChecker::parse_update(
      "{\"versionCode\":2,\"url\":\"" + (PREFIX + "2.apk").toUtf8() + "\"}", 1, PREFIX);
  // Empty notes keep their line break, so the split still gives four parts, of which the second
  // and third are empty.
  const QStringList lines = nw::ui::update_dialog_message(no_notes).split('\n');
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("누리바퀴 새 버전 버전이 나왔어요."));
  EXPECT_EQ(lines[1], QString());
  // The site's text is shown as written, never read as a format.
  EXPECT_EQ(nw::ui::update_dialog_message({"%s", "", "100% %d"}).split('\n').mid(0, 2),
            (QStringList{QStringLiteral("누리바퀴 %s 버전이 나왔어요."), "100% %d"}));
}

TEST(UpdateDialog, ConfirmOpensTheAddressAndToastsWhenTheSystemCannot) {
  const UpdateInfo info{"1.3.0", PREFIX + "1.3.0.apk", ""};
  // `system_opens` is what the fake opener returns and `opens` how often it must be called.
  // Without an address it must not be called at all, yet the player gets the same toast as when
  // the system fails.
  struct Case {
    const char* name;
    UpdateInfo info;
    bool system_opens;
    int opens;
    QStringList toasts;
  };
  const Case cases[] = {
      {"opened", info, true, 1, {}},
      {"the system cannot", info, false, 1, {nw::ui::update_open_failed_text()}},
      {"no address", UpdateInfo{"1.3.0", "", ""}, true, 0, {nw::ui::update_open_failed_text()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QUrl> opened;
    QStringList toasts;
    nw::ui::open_update(
        c.info, [&](const QString& text) { toasts << text; },
        [&](const QUrl& url) {
          opened.push_back(url);
          return c.system_opens;
        });
    // An ASSERT, because opened[0] below needs the entry to exist.
    ASSERT_EQ(static_cast<int>(opened.size()), c.opens);
    if (c.opens) {
      EXPECT_EQ(opened[0], QUrl(c.info.url));
    }
    EXPECT_EQ(toasts, c.toasts);
  }
}

namespace {
// QDesktopServices calls its handler by name through the meta-object, hence Q_OBJECT, the
// invokable method and the .moc include at the end of the file.
class Browser : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
  Q_INVOKABLE void open(const QUrl& url) { opened << url; }
};
}  // namespace

TEST(UpdateDialog, OpensWithTheSystemsHandlerByDefault) {
  Browser browser;
  // Catches the https scheme inside the process, so the default opener is exercised without
  // starting a real browser.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
  const bool ok = nw::ui::open_update_url(PREFIX + "1.3.0.apk");
  // Taken back before the checks: `browser` lives on the stack and must not stay registered once
  // the test returns.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(PREFIX + "1.3.0.apk")}));
}

// ---- the request ------------------------------------------------------------------------------

TEST(UpdateCheck, OffersOnlyWhatA200Answer) {
  // All four answers carry the same valid manifest, so the status alone decides. 203 is a success
  // code too and still gives no offer.
  for (const int status : {200, 203, 404, 500}) {
    SCOPED_TRACE(status);
    Site site;
    site.respond = [&](QTcpSocket* socket, const Request&) {
      send_and_close(socket, answer(status, manifest_for(site.prefix())));
    };
    UpdateChecker checker(site.base(), 12);
    QSignalSpy spy(&checker, &UpdateChecker::update_available);
    checker.start();
    ASSERT_TRUE(done(checker));
    // Holds for the failing statuses as well: a refused answer is not asked for again.
    ASSERT_EQ(site.requests.size(), 1u);
    const Request& request = site.requests[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/apps/nuriwheel/version.json");
    EXPECT_EQ(request.headers.value("cache-control"), "no-cache");
    EXPECT_FALSE(request.headers.contains("content-length"));
    if (status == 200) {
      ASSERT_EQ(spy.size(), 1);
      EXPECT_EQ(offered(spy),
                (UpdateInfo{"1.3.0", site.prefix() + "1.3.0.apk", QStringLiteral("고친 것")}));
    } else {
      EXPECT_TRUE(spy.isEmpty());
    }
  }
}

TEST(UpdateCheck, SendsOneRequestPerRun) {
  Site site;
  // The responder keeps the socket and sends nothing, which holds the check in its requesting
  // state until the test answers by hand.
  QPointer<QTcpSocket> held;
  site.respond = [&](QTcpSocket* socket, const Request&) { held = socket; };
  UpdateChecker checker(site.base(), 12);
  QSignalSpy spy(&checker, &UpdateChecker::update_available);

  checker.check();  // not started: there is nothing to send with
  QTest::qWait(50);
  EXPECT_EQ(checker.state(), UpdateChecker::State::idle);

  checker.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !held.isNull(); }, 5000));
  // Both calls come while the first request is still open and must not lead to a second one.
  checker.check();
  checker.start();
  QTest::qWait(100);
  EXPECT_EQ(checker.state(), UpdateChecker::State::requesting);

  send_and_close(held, answer(200, manifest_for(site.prefix())));
  ASSERT_TRUE(done(checker));
  checker.check();  // done for this run
  // Gives a wrongly sent second request time to reach the site before the counts are compared.
  QTest::qWait(200);

  EXPECT_EQ(site.connections, 1);
  EXPECT_EQ(site.requests.size(), 1u);
  EXPECT_EQ(spy.size(), 1);
}

TEST(UpdateCheck, GivesUpAtTheTimeLimitEvenWhileBytesKeepComing) {
  // A site that trickles a valid manifest out over 0.6 s, never idle long enough for an
  // idle timeout; and one that answers nothing at all.
  struct Case {
    // `limit_ms` is the checker's whole time limit and `offer` says whether the manifest must get
    // through. The first case shows that the slow body is valid, so the second fails by time
    // alone.
    const char* name;
    bool trickle;
    int limit_ms;
    bool offer;
  };
  const Case cases[] = {
      {"trickle within a long limit", true, 5000, true},
      {"trickle past the limit", true, 300, false},
      {"silence past the limit", false, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    bool sent_all = false;
    QTimer trickle;
    site.respond = [&](QTcpSocket* socket, const Request&) {
      if (!c.trickle) return;
      const QByteArray body = manifest_for(site.prefix());
      socket->write(head(200, "Content-Length: " + QByteArray::number(body.size()) + "\r\n"));
      // The responder returns before the first tick, so the lambda keeps its own copies of the
      // socket pointer, the shared position and the body. The QPointer turns null if the socket is
      // deleted in between.
      QPointer<QTcpSocket> to(socket);
      auto at = std::make_shared<qsizetype>(0);
      QObject::connect(&trickle, &QTimer::timeout, [&, to, at, body] {
        // The + 1 keeps it to twelve pieces at most: a body of 130 bytes goes out in pieces of 11,
        // eleven of them and a last one of 9. Twelve ticks of 50 ms make the 0.6 s, twice the
        // short limit of 300 ms.
        const QByteArray piece = body.mid(*at, body.size() / 12 + 1);
        *at += piece.size();
        if (to) to->write(piece);
        if (*at >= body.size()) {
          trickle.stop();
          sent_all = true;
          if (to) to->disconnectFromHost();
        }
      });
      trickle.start(50);
    };
    UpdateChecker checker(site.base(), 12);
    checker.set_time_limit_ms(c.limit_ms);
    QSignalSpy spy(&checker, &UpdateChecker::update_available);
    checker.start();
    ASSERT_TRUE(done(checker, 8000));
    if (c.trickle) {
      // Goes on until the site has sent everything, even when the check has already given up, so
      // that an offer made too late would be caught by the count below.
      ASSERT_TRUE(QTest::qWaitFor([&] { return sent_all; }, 5000));
    }
    QTest::qWait(50);
    EXPECT_EQ(spy.size(), c.offer ? 1 : 0);
  }
}

TEST(UpdateCheck, DropsAManifestPastTheSizeCap) {
  // With a length the client knows the size beforehand; chunked or until close, it learns the size
  // only by counting what arrives.
  enum class Framing { length, chunked, until_close };
  struct Case {
    const char* name;
    Framing framing;
    qint64 size;
    bool offer;
  };
  // The cap itself is still allowed: CAP bytes give an offer and CAP + 1 do not, for a length and
  // for chunks alike.
  const Case cases[] = {
      {"length, at the cap", Framing::length, CAP, true},
      {"length, one past", Framing::length, CAP + 1, false},
      {"chunked, at the cap", Framing::chunked, CAP, true},
      {"chunked, one past", Framing::chunked, CAP + 1, false},
      {"until close, at the cap", Framing::until_close, CAP, true},
      {"until close, far past", Framing::until_close, 4 * CAP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    site.respond = [&](QTcpSocket* socket, const Request&) {
      // Built inside the responder because the prefix holds the port, which differs from one Site
      // to the next.
      const QByteArray body = manifest_of_size(site.prefix(), c.size);
      switch (c.framing) {
        case Framing::length: send_and_close(socket, answer(200, body)); break;
        case Framing::chunked: send_and_close(socket, chunked(body)); break;
        case Framing::until_close: send_and_close(socket, head(200, {}) + body); break;
      }
    };
    UpdateChecker checker(site.base(), 12);
    QSignalSpy spy(&checker, &UpdateChecker::update_available);
    checker.start();
    ASSERT_TRUE(done(checker));
    EXPECT_EQ(spy.size(), c.offer ? 1 : 0);
  }
}

TEST(UpdateCheck, StopsReadingOnceTheCapIsPassed) {
  // Sites that go past the cap and then hold the connection open: the check ends at once,
  // long before its time limit, instead of waiting for the rest.
  struct Case {
    const char* name;
    QByteArray sent;
  };
  // The first case sends a head and no body, so the announced length alone must end the check. The
  // second announces no total and passes the cap by one byte, without the chunk that would end the
  // body.
  const Case cases[] = {
      {"announces 10 MB", head(200, "Content-Length: 10000000\r\n")},
      {"streams past the cap", head(200, "Transfer-Encoding: chunked\r\n") +
                                   QByteArray::number(CAP + 1, 16) + "\r\n" +
                                   QByteArray(CAP + 1, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    site.respond = [&](QTcpSocket* socket, const Request&) { socket->write(c.sent); };
    UpdateChecker checker(site.base(), 12);
    // Far longer than the 5 s waited below, so a check that is done in time cannot have ended by
    // its limit.
    checker.set_time_limit_ms(60000);
    QSignalSpy spy(&checker, &UpdateChecker::update_available);
    checker.start();
    EXPECT_TRUE(done(checker, 5000));
    EXPECT_TRUE(spy.isEmpty());
  }
}

TEST(UpdateCheck, FollowsRedirectsOnlyWithinTheSite) {
  for (const bool same_site : {true, false}) {
    SCOPED_TRACE(same_site ? "same site" : "another site");
    Site site;
    Site other;
    // Makes a responder that serves the manifest with the given site's own prefix, at the usual
    // path and at the one the redirect leads to.
    const auto serve_manifest = [](Site& s) {
      return [&s](QTcpSocket* socket, const Request& request) {
        if (request.path == "/apps/nuriwheel/version.json" ||
            request.path == "/apps/nuriwheel/moved.json")
          send_and_close(socket, answer(200, manifest_for(s.prefix())));
      };
    };
    other.respond = serve_manifest(other);
    // The other site has the same host and scheme and differs in its port alone, which is enough
    // to make it another origin.
    const QByteArray location = same_site
                                    ? "/apps/nuriwheel/moved.json"
                                    : (other.base() + "/apps/nuriwheel/version.json").toUtf8();
    site.respond = [&](QTcpSocket* socket, const Request& request) {
      if (request.path == "/apps/nuriwheel/version.json")
        send_and_close(socket, answer(302, {}, "Location: " + location + "\r\n"));
      else
        serve_manifest(site)(socket, request);
    };
    UpdateChecker checker(site.base(), 12);
    QSignalSpy spy(&checker, &UpdateChecker::update_available);
    checker.start();
    ASSERT_TRUE(done(checker));
    QTest::qWait(50);
    if (same_site) {
      ASSERT_EQ(site.requests.size(), 2u);
      EXPECT_EQ(site.requests[1].path, "/apps/nuriwheel/moved.json");
      EXPECT_EQ(spy.size(), 1);
    } else {
      // The silent spy alone would not tell whether the other site had been asked; the count of
      // connections does.
      EXPECT_EQ(other.connections, 0);
      EXPECT_TRUE(spy.isEmpty());
    }
  }
}

// A certificate for 127.0.0.1 that no authority signed, made with the openssl tool.
std::optional<QSslConfiguration> self_signed_site() {
  // Returns nothing when the tool, Qt's TLS support or a step of the making fails, and the test
  // that needs it is then skipped.
  const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  // Deleted with its files on return, so the certificate and the key are read into the
  // configuration before that.
  QTemporaryDir dir;
  if (openssl.isEmpty() || !QSslSocket::supportsSsl() || !dir.isValid()) return {};
  QProcess tool;
  // -nodes leaves the key without a passphrase, so QSslKey can read it as it is. The alternative
  // name holds the IP address that the client compares with the host it asked for, which the
  // trusted run needs in order to succeed.
  tool.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                       dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
  if (!tool.waitForFinished(30000) || tool.exitCode() != 0) return {};
  const auto certs = QSslCertificate::fromPath(dir.filePath("cert.pem"));
  QFile key_file(dir.filePath("key.pem"));
  if (certs.isEmpty() || !key_file.open(QIODevice::ReadOnly)) return {};
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.setLocalCertificate(certs.first());
  conf.setPrivateKey(QSslKey(key_file.readAll(), QSsl::Rsa));
  conf.setPeerVerifyMode(QSslSocket::VerifyNone);  // the site asks nothing of the game
  return conf;
}

TEST(UpdateCheck, RefusesASiteWhoseCertificateIsNotTrusted) {
  const std::optional<QSslConfiguration> tls = self_signed_site();
  if (!tls) GTEST_SKIP() << "needs the openssl tool and Qt's TLS backend";
  // Trusted only when its certificate is made an authority: then the same site's
  // manifest is offered, so the refusal is the certificate's alone.
  for (const bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "trusted" : "untrusted");
    // The default configuration belongs to the whole process, so the added authority has to be set
    // before the checker is made and removed again after the run.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    if (trusted) {
      QSslConfiguration conf = saved;
      conf.addCaCertificate(tls->localCertificate());
      QSslConfiguration::setDefaultConfiguration(conf);
    }
    Site site(tls);
    site.respond = [&](QTcpSocket* socket, const Request&) {
      send_and_close(socket, answer(200, manifest_for(site.prefix())));
    };
    UpdateChecker checker(site.base(), 12);
    QSignalSpy spy(&checker, &UpdateChecker::update_available);
    checker.start();
    const bool finished = done(checker);
    // Put back before the ASSERT, which leaves the test on failure and would otherwise let the
    // later tests run with the added authority.
    QSslConfiguration::setDefaultConfiguration(saved);
    ASSERT_TRUE(finished);
    EXPECT_EQ(spy.size(), trusted ? 1 : 0);
  }
}

TEST(UpdateCheck, IsSilentWhenTheSiteCannotBeReached) {
  UpdateChecker checker(closed_base(), 12);
  QSignalSpy spy(&checker, &UpdateChecker::update_available);
  checker.start();
  // A refused connection must end the check like any other failure: the state becomes done and no
  // signal is sent.
  ASSERT_TRUE(done(checker));
  EXPECT_TRUE(spy.isEmpty());
}

TEST(UpdateCheck, AsksNothingOfABaseThatIsNoOrigin) {
  // A live site behind the altered addresses, so that a request made in spite of the refusal would
  // be counted.
  Site site;
  const QString base = site.base();
  const QString host_port = base.mid(7);  // after "http://"
  for (const QString& bad :
       {base + "/", base + "/apps", base + "?x", base + "#x", "ftp://" + host_port,
        "http://user@" + host_port, QStringLiteral("http://LOCALHOST:") + base.section(':', 2),
        QString()}) {
    SCOPED_TRACE(bad.toStdString());
    UpdateChecker checker(bad, 12);
    checker.start();
    // Checked without running the event loop: start() itself must refuse the base and end the
    // check.
    EXPECT_EQ(checker.state(), UpdateChecker::State::done);
  }
  // Gives a connection that was opened after all the time to arrive before the count.
  QTest::qWait(100);
  EXPECT_EQ(site.connections, 0);
}

#include "update_checker_test.moc"
