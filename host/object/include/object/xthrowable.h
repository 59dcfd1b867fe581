// The object toolkit's failures: thrown by value, caught by reference.
#pragma once

#include <string>

class xthrowable {
 public:
  explicit xthrowable(std::string message) : message_(std::move(message)) {}
  virtual ~xthrowable() = default;
  const std::string& GetMessage() const { return message_; }

 private:
  std::string message_;
};
