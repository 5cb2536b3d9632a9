// The pieces the subcommands of kovra-probe share. Not part of the product.
#pragma once

#include <filesystem>

#include "kovra/engine.h"

namespace kovra {

// Prints the usage text to standard error and answers exit status 1.
int usage();

// The folder `models` beside this program.
std::filesystem::path default_model_dir();

// Loads the named-entity model (quantised) of `model_dir` into `engine`; when it cannot be
// loaded, a one-line report on standard error and the engine keeps detecting on rules and word
// lists.
void load_model(Engine& engine, const std::filesystem::path& model_dir);

// The engine the application starts with (`startup_engine`) with the model of `model_dir`.
Engine application_engine(const std::filesystem::path& model_dir);

// `kovra-probe rules|detect|mask|restore …` (argv as given to main).
int run_engine_probe(int argc, char** argv);

// `kovra-probe invoke …` (argv as given to main).
int run_invoke(int argc, char** argv);

}  // namespace kovra
