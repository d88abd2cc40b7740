#pragma once

namespace testing_support {

// A loopback port with nothing listening on it: connections to it are refused.
int ClosedLoopbackPort();

}  // namespace testing_support
