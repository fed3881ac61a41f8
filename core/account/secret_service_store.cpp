/*
 * Keeps secret items in the desktop's Secret Service through libsecret's synchronous calls, which
 * block the calling thread until the service answers. Each operation builds the attribute table
 * for service and account, makes its call and hands the raw GError to an owner, then turns the
 * outcome into a Status. Nothing is kept between calls. Searching, updating and removing go
 * through the schema, while adding leaves it out.
 */
#include "core/account/secret_service_store.h"

#include <libsecret/secret.h>

#include <memory>
#include <string>

namespace kova {

namespace {

// The schema checks the attributes of searches; with SECRET_SCHEMA_DONT_MATCH_NAME they do not
// ask for its name, so items stored by other tools match too.
const SecretSchema kSchema = {
    "com.kova.AccountVault",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The two attributes of an item, as libsecret takes them; the texts must outlive the table.
class Attributes {
 public:
  Attributes(std::string_view service, std::string_view account)
      : service_(service), account_(account), table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    g_hash_table_insert(table_, const_cast<char*>("service"), service_.data());
    g_hash_table_insert(table_, const_cast<char*>("account"), account_.data());
  }
  ~Attributes() { g_hash_table_unref(table_); }
  // The table holds bare pointers into service_ and account_. A copy would share the table, point
  // into the other object's strings and release the table twice.
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  GHashTable* table() const { return table_; }

 private:
  // An own copy is needed because libsecret reads C strings, and a string_view need not end in a
  // zero byte.
  std::string service_;
  std::string account_;
  GHashTable* table_;
};

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

struct ValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};
using Value = std::unique_ptr<SecretValue, ValueUnref>;

Value secretValue(std::string_view data) {
  // The length is passed along, so data with zero bytes inside is stored whole.
  return Value(secret_value_new(data.data(), static_cast<gssize>(data.size()), "text/plain"));
}

}  // namespace

SecretStore::Found SecretServiceStore::find(std::string_view service, std::string_view account) {
  Attributes attributes(service, account);
  GError* raw = nullptr;
  Value value(secret_password_lookupv_binary_sync(&kSchema, attributes.table(), nullptr, &raw));
  Error error(raw);
  // A null value means either a failure or no match, so the error must be looked at first to tell
  // them apart.
  if (error) return {Status::failed, std::nullopt};
  if (!value) return {Status::notFound, std::nullopt};
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  return {Status::success, std::string(bytes, length)};
}

SecretStore::Status SecretServiceStore::update(std::string_view service, std::string_view account,
                                               std::string_view data) {
  Attributes attributes(service, account);
  GError* raw = nullptr;
  // SECRET_SEARCH_ALL asks for all matches instead of one, and SECRET_SEARCH_UNLOCK has locked
  // items unlocked so that they can be changed.
  GList* items = secret_service_search_sync(
      nullptr, &kSchema, attributes.table(),
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), nullptr, &raw);
  Error error(raw);
  if (error) return Status::failed;
  if (!items) return Status::notFound;
  Value value = secretValue(data);
  Status status = Status::success;
  for (GList* item = items; item; item = item->next) {
    // Fresh for each item, because GLib expects a null error on entry; setError below frees it
    // before the next round.
    GError* setRaw = nullptr;
    if (!secret_item_set_secret_sync(SECRET_ITEM(item->data), value.get(), nullptr, &setRaw)) {
      // The loop goes on after a failure, so a failed result can still mean that other matching
      // items hold the new data.
      status = Status::failed;
    }
    Error setError(setRaw);
  }
  // The search hands over both the list and a reference to each item, and this releases both.
  g_list_free_full(items, g_object_unref);
  return status;
}

SecretStore::Status SecretServiceStore::add(std::string_view service, std::string_view account,
                                            std::string_view data) {
  Attributes attributes(service, account);
  std::string label(service);
  Value value = secretValue(data);
  GError* raw = nullptr;
  // Stored without a schema, so that the item carries the two attributes only (libsecret adds
  // the schema's name as a third, "xdg:schema", when given one), exactly as secret-tool stores it.
  gboolean stored = secret_service_store_sync(nullptr, nullptr, attributes.table(), SECRET_COLLECTION_DEFAULT,
                                              label.c_str(), value.get(), nullptr, &raw);
  Error error(raw);
  return stored && !error ? Status::success : Status::failed;
}

SecretStore::Status SecretServiceStore::remove(std::string_view service, std::string_view account) {
  Attributes attributes(service, account);
  GError* raw = nullptr;
  gboolean removed = secret_password_clearv_sync(&kSchema, attributes.table(), nullptr, &raw);
  Error error(raw);
  // removed is false after an error as well, so without this check a failure would be reported as
  // notFound.
  if (error) return Status::failed;
  return removed ? Status::success : Status::notFound;
}

}  // namespace kova
