#pragma once

#include "book/PerformanceParams.h"

// Declared outside Vellora::Performance, like the navigation performance it configures.
class NavigationParams : public Vellora::Performance::PerformanceParams {
public:
    // The target page, a position in the book's page list. Page 0 is never navigated to.
    int pageNumber{0};
    // Hide the next-page arrow while the page is shown. AllowInterrupt is not consulted.
    bool deactivateNextButton{false};
};
