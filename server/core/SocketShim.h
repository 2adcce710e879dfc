// TEMPORARY (issue 6): the socket interface the core is written against, until the framework's
// socket lands; then this file goes and the includes name framework/Socket.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/WinTypes.h"

using SOCKET = UINT_PTR;
constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};

struct in_addr {
    std::uint32_t s_addr;
};
struct sockaddr_in {
    short sin_family;
    unsigned short sin_port;
    in_addr sin_addr;
    char sin_zero[8];
};

namespace gmlib {

class ISocket {
public:
    virtual ~ISocket() = default;
    virtual void Close() = 0;
    virtual void Send(const void* data, int length) = 0;
    virtual std::vector<std::uint8_t>& GetInputBuffer() = 0;
    virtual const std::vector<std::uint8_t>& GetInputBuffer() const = 0;
    virtual void Update(std::uint32_t flags) = 0;
    virtual std::uint32_t GetStatus() const = 0;
    virtual SOCKET GetSocket() const = 0;
    virtual void SetReceiveTimeout(std::uint32_t milliseconds) = 0;
    virtual std::uint32_t GetReceiveTimeout() const = 0;
    virtual std::size_t GetOutputSize() const = 0;
};

}  // namespace gmlib
