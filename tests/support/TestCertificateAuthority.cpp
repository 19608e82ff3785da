/*
 * Builds X.509 certificates with OpenSSL in memory and writes them out as PEM files. The
 * constructor makes a key and a self-signed authority certificate and keeps both in keys_; issue()
 * makes a new key for a server and signs its certificate with the kept one. Both take the same
 * path: newCertificate() fills in the basic fields, the caller sets the issuer name,
 * addExtension() adds the extensions, and the signature comes last because it covers the rest.
 * Serial numbers count up from 1, the authority's own, so its first server gets 2.
 */
#include "support/TestCertificateAuthority.h"

#include <cstdio>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace test {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what + " failed");
}

Key newKey() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "making a key");
  return key;
}

// The value is in OpenSSL's configuration syntax, where a leading "critical," marks the extension
// as critical. The context holds the certificates some values are worked out from: "hash" reads
// the subject's public key, "keyid" the issuer's subject key identifier.
void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  check(extension != nullptr, "making an extension");
  X509_add_ext(certificate, extension, -1);
  // X509_add_ext stores a copy, so this one still has to be freed here.
  X509_EXTENSION_free(extension);
}

// A certificate of `key` named `commonName`, not yet signed; its issuer is set by the caller.
Certificate newCertificate(EVP_PKEY* key, const std::string& commonName, long serial) {
  Certificate certificate(X509_new());
  check(certificate != nullptr, "making a certificate");
  // The field counts from zero: 2 means version 3, which is the version that has extensions.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 2 * 86400);
  X509_set_pubkey(certificate.get(), key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate.get()), "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  return certificate;
}

void writeCertificates(const std::filesystem::path& path, std::initializer_list<X509*> chain) {
  FILE* file = std::fopen(path.c_str(), "w");
  check(file != nullptr, "opening a certificate file");
  for (X509* certificate : chain) PEM_write_X509(file, certificate);
  std::fclose(file);
}

void writeKey(const std::filesystem::path& path, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  check(file != nullptr, "opening a key file");
  // Set while the file is still empty, so the key is written only once the permissions are
  // narrowed to the owner.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write);
  PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(file);
}

}  // namespace

// Defined here so that the header needs no OpenSSL types; the destructor is defaulted below this
// for the same reason, since unique_ptr must see the whole type to delete it.
struct TestCertificateAuthority::Keys {
  Key key;
  Certificate certificate;
};

TestCertificateAuthority::TestCertificateAuthority(std::string name, std::filesystem::path folder)
    : name_(std::move(name)), folder_(std::move(folder)), keys_(std::make_unique<Keys>()) {
  std::filesystem::create_directories(folder_);
  keys_->key = newKey();
  keys_->certificate = newCertificate(keys_->key.get(), name_ + " test authority", serial_++);
  X509* certificate = keys_->certificate.get();
  X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
  addExtension(certificate, certificate, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
  addExtension(certificate, certificate, NID_subject_key_identifier, "hash");
  // X509_sign returns the signature's length, or 0 on failure.
  check(X509_sign(certificate, keys_->key.get(), EVP_sha256()) > 0, "signing the authority");
  certificateFile_ = folder_ / (name_ + "-ca.pem");
  writeCertificates(certificateFile_, {certificate});
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

TestCertificateAuthority::Issued TestCertificateAuthority::issue(
    const std::string& file, const std::vector<std::string>& dnsNames,
    const std::vector<std::string>& ipAddresses) {
  Key key = newKey();
  // With neither a DNS name nor an IP address, at(0) throws std::out_of_range before anything is
  // written.
  const std::string commonName = dnsNames.empty() ? ipAddresses.at(0) : dnsNames.front();
  Certificate certificate = newCertificate(key.get(), commonName, serial_++);
  X509* issuer = keys_->certificate.get();
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(issuer));
  std::string names;
  for (const std::string& dns : dnsNames) names += (names.empty() ? "" : ",") + ("DNS:" + dns);
  for (const std::string& ip : ipAddresses) names += (names.empty() ? "" : ",") + ("IP:" + ip);
  addExtension(certificate.get(), issuer, NID_basic_constraints, "critical,CA:FALSE");
  addExtension(certificate.get(), issuer, NID_key_usage, "critical,digitalSignature");
  addExtension(certificate.get(), issuer, NID_ext_key_usage, "serverAuth");
  addExtension(certificate.get(), issuer, NID_subject_alt_name, names);
  // Taken from the subject key identifier the constructor gave the authority, so that extension
  // has to stay there.
  addExtension(certificate.get(), issuer, NID_authority_key_identifier, "keyid:always");
  check(X509_sign(certificate.get(), keys_->key.get(), EVP_sha256()) > 0, "signing a server");

  Issued issued;
  issued.chainFile = folder_ / (name_ + "-" + file + "-chain.pem");
  issued.keyFile = folder_ / (name_ + "-" + file + "-key.pem");
  writeCertificates(issued.chainFile, {certificate.get(), issuer});
  writeKey(issued.keyFile, key.get());
  return issued;
}

}  // namespace test
