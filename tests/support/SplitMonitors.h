#pragma once

// Two monitors side by side inside the one X screen of a test session, named L (the primary, 960 x 1080 at 0,0)
// and R (960 x 1080 at 960,0), as RandR 1.5 monitors; and the one monitor again. Failures are test failures.
namespace SplitMonitors {

void split();
void join();

}  // namespace SplitMonitors
