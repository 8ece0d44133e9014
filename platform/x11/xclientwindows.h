#pragma once

typedef struct _XDisplay Display;

// The windows one X client made: the server hands each client a range of resource ids, so a
// window's id names its client.
namespace XClientWindows {

// Whether two windows belong to the same client.
bool sameClient(Display* d, unsigned long a, unsigned long b);

} // namespace XClientWindows
