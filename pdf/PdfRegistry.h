#pragma once
// Fills the class registry with the writer's classes created by name.

// Registers the twelve fonts (and the image creators) once per process;
// later calls do nothing. Safe to call from any thread.
void RegisterPdfClasses();
