#include "support/TempWorkingDirectory.h"

#include <QDir>

#include <stdexcept>

TempWorkingDirectory::TempWorkingDirectory() : previous_(QDir::currentPath())
{
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path()))
        throw std::runtime_error("cannot make a temporary working directory");
}

TempWorkingDirectory::~TempWorkingDirectory()
{
    QDir::setCurrent(previous_);
}
