// Records of the layout-reactor switch for tests.
#ifndef LAYOUT_MANAGER_TEST_SUPPORT_H
#define LAYOUT_MANAGER_TEST_SUPPORT_H

#include <vector>

namespace OdTestSupport {
// Every value given to kvSetLayoutReactorsEnabled, oldest first.
std::vector<bool> layoutReactorSwitches();
void clearLayoutReactorSwitches();
}

#endif
