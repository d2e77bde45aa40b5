#pragma once

// Registers the book-specific page scripts with the page script lookup ("EndPage",
// "DayAndNightManager", "DayNightManagerNightStart"), and the stand-alone
// "book_specific_functions" with the component types, where scene data can name it. Call it once
// at start-up, before a book is opened; calling it again changes nothing.
void RegisterPageScriptTypes();
