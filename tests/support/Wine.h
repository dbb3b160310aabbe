#pragma once

// True in a Windows test program that Wine runs, which lacks a few things Windows has.
bool runningUnderWine();
