#pragma once
// State of one content read: where we are (file, object path, field) for error messages, the references
// that are resolved once every object of the file exists, and how assets are found.
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform {

class Object;
class GameObject;

class ReadContext {
 public:
  std::string file;
  std::string objectPath;
  std::string field;

  void Error(std::string_view message);
  // An error for a place recorded earlier (a deferred reference).
  void ErrorAt(const std::string& where, std::string_view message);
  bool HasErrors() const { return !errors_.empty(); }
  const std::vector<std::string>& Errors() const { return errors_; }
  // "file: object 'path', field 'name': message"
  std::string Where() const;

  // A reference to another object of the same file, applied after all objects exist. `apply` returns an
  // error text when the target does not fit (e.g. lacks the component), or "" on success.
  using RefApply = std::function<std::string(GameObject& target)>;
  void DeferReference(std::string reference, RefApply apply);
  struct Deferred {
    std::string reference;
    std::string where;
    RefApply apply;
  };
  std::vector<Deferred>& DeferredReferences() { return deferred_; }

  // Set by the content reader: loads a shared asset by path, or returns null with an error.
  std::function<Object*(std::string_view path, std::type_index type, ReadContext& ctx)> loadAsset;

 private:
  std::vector<std::string> errors_;
  std::vector<Deferred> deferred_;
};

}  // namespace platform
