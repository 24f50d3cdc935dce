#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The texts with which an HTTP proxy is asked for a tunnel. A refusal is a SocketException.
namespace quillon {

struct TProxyOptions {
  std::u16string Hostname;  // empty for no proxy
  int Port = 0;
  std::u16string Username;  // empty for no credentials
  std::u16string Password;

  void AssignTo(TProxyOptions& destination) const { destination = *this; }
};

bool IsIPv6Literal(std::u16string_view host);

// A line break in a text that goes into the request would add lines to it.
void RefuseLineBreaks(std::initializer_list<std::u16string_view> texts);

std::u16string TunnelRequest(std::u16string_view host, int port, std::u16string_view user_agent,
                             const TProxyOptions& proxy);

// Accepts the header of an answer that grants the tunnel.
void CheckHttpResponse(std::u16string_view header);

}  // namespace quillon
