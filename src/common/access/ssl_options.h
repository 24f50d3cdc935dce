#pragma once

#include <string>

namespace quillon {

// What a connection keeps for a provider that talks to a server.
struct TSSLOptions {
  bool Enabled = false;
  std::u16string CA;
  std::u16string Cert;
  std::u16string Key;
  std::u16string Cipher;
  bool IgnoreServerCertificateValidity = false;
  bool IgnoreServerCertificateConstraints = false;
  bool TrustServerCertificate = false;
  bool SSLReservedFlag = false;
  bool IgnoreServerCertificateInsecurity = false;
  std::u16string SSLReservedText;

  void AssignTo(TSSLOptions& target) const { target = *this; }
};

}  // namespace quillon
