// picturebook-events: a tablet's analytics events for the people who deploy the reader.
#include "tools/picturebook-events/EventsTool.h"

#include <iostream>

int main(int argc, char** argv) {
    return EventsTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
