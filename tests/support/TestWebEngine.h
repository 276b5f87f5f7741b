#pragma once

class WebEngineFace;

// The web engine a test program hands over at start: the engine's library
// for the programs whose tests show pages, none for the programs of the data
// layer and the store (support/engine/, one file linked per program).
//
// The programs without it never start the engine: their views show the
// notice of a missing engine. The engine leaves objects behind that vary
// with how far its pages got when they went, so a program that shows no page
// on purpose keeps its leak report to what it exercises.
WebEngineFace *TestProgramWebEngine();
