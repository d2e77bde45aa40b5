#pragma once

// Registers the page runtime's component types by name ("StanzaObject", "GQuibText",
// "GQuibGraphic", "GStanzaManager", "PngToAnim", "Cue"), so that templates and scene data can name
// them. Safe to call more than once.
void RegisterRuntimeComponentTypes();
