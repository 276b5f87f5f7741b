#pragma once

// The web engine a test program hands over at start: the engine's library
// for the programs whose tests show pages, none for the program of the data
// layer (support/engine/, one file linked per program). The programs of the
// engine alone link no web view at all (support/layers/NoWindowLayer.cpp).
//
// The programs without it never start the engine: their views show the
// notice of a missing engine. The engine leaves objects behind that vary
// with how far its pages got when they went, so a program that shows no page
// on purpose keeps its leak report to what it exercises.
void ProvideTestProgramWebEngine();
// Deletes the pages of every web view: none may outlive the application.
void ReleaseTestProgramWebPages();
