#include "monitor/qx_vio_tcp.h"

#include <gtest/gtest.h>

#include <thread>

#include "monitor/base64.h"
#include "platform/numbers.h"
#include "platform/system.h"
#include "platform/text.h"
#include "support/failure.h"
#include "support/loopback.h"

namespace quillon {
namespace {

std::string Read(TQxVio& vio, size_t count) {
  TBytes bytes(count);
  bytes.resize(vio.Read(bytes));
  return std::string(AsChars(bytes));
}

std::u16string SystemFailure(std::u16string_view what, int code) {
  return Concat(what, u":\r\n", SystemErrorText(code), u".\r\nSocket Error Code: ", IntToStr(code), u"($",
                IntToHex(code, 1), u")");
}

std::u16string ConnectFailure(TQxVio& vio) {
  return FailureOf<SocketException>([&] { vio.Connect(); });
}

void WriteUntilFailure(TQxVio& vio) {
  const TBytes bytes(1 << 16);
  while (vio.Write(bytes) == bytes.size()) {
  }
}

TEST(Tcp, CarriesBytesBothWaysAndConnectsAgainAfterClosing) {
  Listener listener;
  TQxVioTcp tcp(u"", sivIPv4, listener.Port());
  tcp.SetSendBufferSize(16'384);
  for (int round = 0; round < 2; ++round) {
    tcp.Connect();
    Peer peer = listener.Accept();
    EXPECT_EQ(tcp.Host(), u"localhost");
    EXPECT_EQ(tcp.RemoteAddress().value().Port, listener.Port());
    EXPECT_EQ(FailureOf([&] { tcp.SetHost(u"x"); }), u"Cannot change host for the active connection");
    EXPECT_EQ(FailureOf([&] { tcp.SetPort(1); }), u"Cannot change port for the active connection");

    EXPECT_FALSE(tcp.WaitForData(0));
    peer.Write("hello");
    EXPECT_TRUE(tcp.WaitForData(-1));
    EXPECT_EQ(tcp.GetAvailable(), 5u);
    EXPECT_EQ(Read(tcp, 2), "he");
    EXPECT_TRUE(tcp.WaitForData(0)) << "what was read ahead is still data";
    EXPECT_EQ(tcp.GetAvailable(), 3u);

    EXPECT_EQ(tcp.Write(AsBytes("bye")), 3u);
    tcp.Close();
    EXPECT_EQ(peer.Read(10), "bye");
    EXPECT_FALSE(tcp.RemoteAddress());
  }
  EXPECT_EQ(FailureOf([&] { tcp.GetAvailable(); }), u"Socket not connected");
  EXPECT_EQ(tcp.Write(AsBytes("x")), 0u);
  EXPECT_EQ(tcp.FailureText(), u"Error on data writing to the connection: Invalid socket");
}

TEST(Tcp, ReachesIPv6OnlyWhenAllowedTo) {
  std::optional<Listener> listener;
  try {
    listener.emplace(Listener::State::kListening, AddressFamily::kIPv6);
  } catch (const EOSError&) {
    return;  // this machine has no IPv6; GTEST_SKIP would crash the 32-bit program under the emulator
  }
  TQxVioTcp tcp(u"::1", sivIPv4, listener->Port());
  EXPECT_TRUE(ConnectFailure(tcp).starts_with(u"Unknown host '::1'.\r\nSocket Error Code: "));
  for (const TSocketIPVersion version : {sivIPv6, sivIPAny}) {
    tcp.IPVersion = version;
    tcp.Connect();
    tcp.Write(AsBytes("6"));
    EXPECT_EQ(listener->Accept().Read(1), "6");
  }
}

TEST(Tcp, AFailedConnectSaysWhyAndLeavesNoSocket) {
  const Listener refusing(Listener::State::kRefusing);
  TQxVioTcp tcp(u"127.0.0.1", sivIPv4, refusing.Port());
  const std::u16string failure = ConnectFailure(tcp);
  EXPECT_NE(tcp.FailureCode(), 0);
  EXPECT_EQ(failure, SystemFailure(u"Cannot connect to server on host '127.0.0.1'", tcp.FailureCode()));
  EXPECT_FALSE(tcp.GetConnected());

  const Listener listening;
  tcp.SetPort(listening.Port() + 65'536);
  EXPECT_FALSE(tcp.TryConnect()) << "a port out of range must not wrap round to another";

  const Listener silent(Listener::State::kSilent);
  tcp.SetPort(silent.Port());
  tcp.SetConnectionTimeout(1);
  EXPECT_EQ(ConnectFailure(tcp), u"Cannot connect to server on host '127.0.0.1': Connection timed out");
  EXPECT_FALSE(tcp.GetConnected());
}

TEST(Tcp, BindsToALocalAddressOnly) {
  TQxVioTcp tcp;
  tcp.ConnectMode = scmBind;
  tcp.BindHost = u"127.0.0.1";
  EXPECT_TRUE(tcp.TryConnect());
  EXPECT_TRUE(tcp.GetConnected());

  tcp.BindHost = u"192.0.2.1";
  EXPECT_FALSE(tcp.TryConnect());
  EXPECT_EQ(tcp.FailureText(), SystemFailure(u"Cannot bind to address '192.0.2.1'", kSocketBadAddress));
}

TEST(Tcp, APeerThatDoesNothingRunsIntoTheTimeouts) {
  const Listener listener;
  TQxVioTcp tcp(u"localhost", sivIPv4, listener.Port());
  tcp.SetSendTimeout(1);
  tcp.Connect();
  tcp.SetSendTimeout(0);
  tcp.SetTimeout(1);

  EXPECT_EQ(Read(tcp, 1), "");
  EXPECT_EQ(tcp.FailureText(), SystemFailure(u"Error on data reading from the connection", kSocketTimedOut));
  WriteUntilFailure(tcp);
  EXPECT_EQ(tcp.FailureText(), SystemFailure(u"Error on data writing to the connection", kSocketTimedOut));
}

TEST(Tcp, APeerThatClosesEndsReadingQuietlyAndWritingWithoutASignal) {
  Listener listener;
  TQxVioTcp tcp(u"localhost", sivIPv4, listener.Port());
  tcp.Connect();
  listener.Accept().Write("end");
  EXPECT_EQ(Read(tcp, 10), "end");
  EXPECT_EQ(tcp.FailureCode(), 0);

  WriteUntilFailure(tcp);
  WriteUntilFailure(tcp);
  EXPECT_NE(tcp.FailureCode(), 0);
}

TEST(Tcp, LineBreaksNeverReachAProxy) {
  const Listener proxy;
  const struct {
    std::u16string_view proxy_host, host, user_agent;
  } cases[] = {
      {u"localhost\r\n", u"db", u""}, {u"localhost", u"db\nX-Evil: 1", u""}, {u"localhost", u"db", u"a\rX-Evil: 1"}};
  for (const auto& c : cases) {
    TQxVioTcp tcp(c.host, sivIPv4, 1000);
    tcp.Proxy = {std::u16string(c.proxy_host), proxy.Port(), u"", u""};
    tcp.UserAgentText = c.user_agent;
    EXPECT_EQ(ConnectFailure(tcp), u"A host name or user agent must not contain a line break");
  }
  EXPECT_FALSE(proxy.HasCaller());
}

TEST(HttpTunnel, TheRequestNamesTheHostAndCarriesWhatWasGiven) {
  EXPECT_EQ(TunnelRequest(u"db", 80, u" ", {u"p", 1, u"", u"unused"}), u"CONNECT db:80 HTTP/1.0\r\n\r\n");
  EXPECT_EQ(TunnelRequest(u"::1", 80, u"Q/1", {}), u"CONNECT [::1]:80 HTTP/1.0\r\nUser-Agent: Q/1\r\n\r\n");
  EXPECT_EQ(TunnelRequest(u"db", 80, u"Q/1", {u"p", 1, u"é", u""}),
            u"CONNECT db:80 HTTP/1.1\r\nUser-Agent: Q/1\r\nProxy-Authorization: Basic w6k6\r\n\r\n");
}

TEST(Base64, EncodesTheKnownAnswers) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xFE", "+//+"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(TBase64::Encode(AsBytes(bytes)), text);
  EXPECT_EQ(TBase64::EncodeRange(AsBytes("xfoox"), 1, 3), "Zm9v");
}

// The resolver understands this short form of 127.0.0.1 without asking the network.
TEST(TcpThreads, ANameGoesThroughTheResolver) {
  Listener listener;
  TQxVioTcp tcp(u"127.1", sivIPv4, listener.Port());
  tcp.Connect();
  EXPECT_TRUE(listener.HasCaller(kHangLimit));
}

TEST(TcpThreads, ClosingFromAnotherThreadEndsAWaitWithoutLimit) {
  const Listener silent(Listener::State::kSilent);
  TQxVioTcp connecting(u"localhost", sivIPv4, silent.Port());
  std::jthread connector([&] { EXPECT_EQ(ConnectFailure(connecting), u"Socket was aborted"); });
  while (!connecting.GetConnected()) std::this_thread::yield();
  connecting.Close();

  Listener listener;
  TQxVioTcp reading(u"localhost", sivIPv4, listener.Port());
  reading.SetReceiveTimeout(0);
  reading.Connect();
  const Peer peer = listener.Accept();
  const auto handle = std::weak_ptr(reading.GetHandle());
  std::jthread reader([&] { EXPECT_EQ(Read(reading, 1), ""); });
  while (handle.use_count() < 2) std::this_thread::yield();
  reading.Close();
  reader.join();
  EXPECT_TRUE(handle.expired());
}

TEST(TcpThreads, ATunnelCarriesBytesBetweenClientAndServer) {
  Listener server;
  Listener proxy;
  const std::jthread serving([&] {
    Peer client = proxy.Accept();
    const std::string request = client.ReadThrough("\r\n\r\n");
    EXPECT_TRUE(request.ends_with("Basic dXNlcjpwYXNz\r\n\r\n")) << request;
    TQxVioTcp onward(u"localhost", sivIPv4, std::stoi(request.substr(request.find(':') + 1)));
    onward.Connect();
    Peer served = server.Accept();
    served.Write("hello");
    client.Write("HTTP/1.0 200 OK\r\nVia: test\r\r\n\r\n" + Read(onward, 5));
    onward.Write(AsBytes(client.Read(5)));
    EXPECT_EQ(served.Read(5), "reply");
  });

  TQxVioTcp tcp(u"known-to-the-proxy", sivIPv4, server.Port());
  tcp.Proxy = {u"localhost", proxy.Port(), u"user", u"pass"};
  tcp.Connect();
  EXPECT_EQ(Read(tcp, 5), "hello");
  tcp.Write(AsBytes("reply"));
}

TEST(TcpThreads, AProxyThatGrantsNoTunnelLeavesTheTransportClosed) {
  const std::pair<std::string, std::u16string_view> cases[] = {
      {"HTTP/1.1 407 Who are you\r\n\r\n", u"HTTP error: 407 Who are you"},
      {"SSH-2.0-server\r\n\r\n", u"Unknown HTTP version: SSH-2.0-s"},
      {"no\r\n\r\n", u"Unknown HTTP version: no"},
      {"HTTP/1.1 200 " + std::string(1000, 'x'), u"HTTP response is very large"},
      {"HTTP/1.1 200 OK\r\n", u"Unknown socket error"},
  };
  for (const auto& c : cases) {
    Listener proxy;
    const std::jthread serving([&] {
      Peer client = proxy.Accept();
      client.ReadThrough("\r\n\r\n");
      client.Write(c.first);
    });
    TQxVioTcp tcp(u"db", sivIPv4, 1000);
    tcp.Proxy = {u"localhost", proxy.Port(), u"", u""};
    EXPECT_EQ(ConnectFailure(tcp), c.second);
    EXPECT_FALSE(tcp.GetConnected());
  }
}

}  // namespace
}  // namespace quillon
