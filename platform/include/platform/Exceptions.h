// The platform's errors: one root so that a host can catch everything the layer raises.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Each error below adds only a type and passes its message up to std::runtime_error, so handlers
// choose by class and derived ones must come before their base.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
  // Returns a copy that outlives the exception, unlike the pointer from what().
  [[nodiscard]] std::string Message() const { return what(); }
};

// The inherited constructor stays public although the using-declaration sits in a private section.
class EStreamError : public Exception {
  using Exception::Exception;
};
class EReadError : public EStreamError {
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
  using EStreamError::EStreamError;
};
class EComponentError : public Exception {
  using Exception::Exception;
};
class EListError : public Exception {
  using Exception::Exception;
};
// Outside the EStreamError branch, so a handler for stream errors misses a bitmap cut short in its
// stream.
class EInvalidGraphic : public Exception {
  using Exception::Exception;
};
class EInvalidOperation : public Exception {
  using Exception::Exception;
};
class EIntOverflow : public Exception {
  using Exception::Exception;
};
class EConvertError : public Exception {
  using Exception::Exception;
};

}  // namespace platform
