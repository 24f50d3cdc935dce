/*
 * Converts between SocketAddress and the system's own address structures, and obtains addresses
 * from numeric text or from the resolver. ToNative writes the port in network byte order, while
 * FromNative takes over no port.
 */
#include "platform/native_address.h"

#include "platform/scope_exit.h"

namespace quillon {
namespace {

SocketAddress FromNative(const sockaddr* native) {
  SocketAddress address;
  // Every family other than AF_INET is read as IPv6.
  if (native->sa_family == AF_INET) {
    Store(address.Bytes.data(), Load<sockaddr_in>(native).sin_addr);
  } else {
    const auto ipv6 = Load<sockaddr_in6>(native);
    address.Family = AddressFamily::kIPv6;
    address.Scope = ipv6.sin6_scope_id;
    Store(address.Bytes.data(), ipv6.sin6_addr);
  }
  return address;
}

}  // namespace

int NativeFamily(AddressFamily family) {
  if (family == AddressFamily::kAny) return AF_UNSPEC;
  return family == AddressFamily::kIPv4 ? AF_INET : AF_INET6;
}

NativeAddress ToNative(const SocketAddress& address) {
  NativeAddress native{};
  if (address.Family == AddressFamily::kIPv4) {
    native.ipv4 = {AF_INET, htons(address.Port), Load<in_addr>(address.Bytes.data()), {}};
  } else {
    native.ipv6 = {AF_INET6, htons(address.Port), 0, Load<in6_addr>(address.Bytes.data()), {}};
    native.ipv6.sin6_scope_id = address.Scope;
  }
  return native;
}

// The notations do not overlap, so the order of the two attempts cannot change the result.
std::optional<SocketAddress> ParseAddress(const std::string& text) {
  for (const AddressFamily family : {AddressFamily::kIPv4, AddressFamily::kIPv6}) {
    SocketAddress address{family};
    if (inet_pton(NativeFamily(family), text.c_str(), address.Bytes.data()) == 1) return address;
  }
  return std::nullopt;
}

Resolution AskResolver(const std::string& host, AddressFamily family) {
  addrinfo hints{};
  hints.ai_family = NativeFamily(family);
  // Without a socket type, the list could repeat each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  if (const int error = getaddrinfo(host.c_str(), nullptr, &hints, &list)) return {std::nullopt, error};
  // The list is freed on return, after FromNative has copied the first address out of it; the
  // other entries are ignored.
  const ScopeExit release([list] { freeaddrinfo(list); });
  return {FromNative(list->ai_addr)};
}

}  // namespace quillon
