/*
 * Ties the files to the record buffers and sends their fatal errors to the screen.
 */
#include "app/context.h"

namespace tolva {

Context::Context(Platform& p, std::string directory)
    : platform(p),
      screen(p, *this),
      files(std::move(directory), &REC, &DES, &CUS, &PAY, &CON,
            [this](const FatalInfo& info) { screen.Fatal(info); }) {}

}  // namespace tolva
