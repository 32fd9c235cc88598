// Marks a function as an export of typehost.dll under its undecorated C name.
#pragma once

#define TYPEHOST_EXPORT extern "C" __declspec(dllexport)
