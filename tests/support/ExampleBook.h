#pragma once

#include "support/TestBundle.h"

#include <string>

namespace testsupport {

// The example book of docs/book-format.md, as a bundle: the folder docs/examples/first-book/ and
// the sound files it names (kept out of the repository), made as tones of the lengths its
// timestamps need.
TestBundle ExampleBook();

// The JSON text the documentation shows after its marker line for the example.
std::string ExampleInTheDocumentation();

} // namespace testsupport
