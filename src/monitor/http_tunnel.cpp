#include "monitor/http_tunnel.h"

#include <algorithm>

#include "common/qx_functions.h"
#include "monitor/base64.h"
#include "monitor/qx_vio.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quillon {

bool IsIPv6Literal(std::u16string_view host) {
  const auto belongs = [](char16_t c) { return IsAsciiLetter(c) || IsDigit(c) || c == u'%' || c == u'/' || c == u':'; };
  return host.find(u':') != host.npos && std::ranges::all_of(host, belongs);
}

void RefuseLineBreaks(std::initializer_list<std::u16string_view> texts) {
  for (const std::u16string_view text : texts) {
    if (text.find_first_of(u"\r\n") != text.npos) {
      throw SocketException(u"A host name or user agent must not contain a line break");
    }
  }
}

std::u16string TunnelRequest(std::u16string_view host, int port, std::u16string_view user_agent,
                             const TProxyOptions& proxy) {
  const bool authorized = !proxy.Username.empty();
  std::u16string request = IsIPv6Literal(host) ? Concat(u"CONNECT [", host, u"]") : Concat(u"CONNECT ", host);
  request += Concat(u":", IntToStr(port), authorized ? u" HTTP/1.1" : u" HTTP/1.0");
  if (!Trim(user_agent).empty()) request += Concat(u"\r\nUser-Agent: ", user_agent);
  if (authorized) {
    const std::string credentials = WideToUtf8(Concat(proxy.Username, u":", proxy.Password));
    request += Concat(u"\r\nProxy-Authorization: Basic ", Utf8ToWide(TBase64::Encode(AsBytes(credentials))));
  }
  return request + u"\r\n\r\n";
}

void CheckHttpResponse(std::u16string_view header) {
  const std::u16string_view version = header.substr(0, 9);
  if (version != u"HTTP/1.1 " && version != u"HTTP/1.0 ") {
    throw SocketException(Concat(u"Unknown HTTP version: ", version));
  }
  const std::u16string_view status = header.substr(version.size());
  if (!status.starts_with(u"200")) throw SocketException(Concat(u"HTTP error: ", status));
}

}  // namespace quillon
