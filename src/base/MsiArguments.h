#pragma once
#include <string>
#include <vector>

// The files that an msiexec command line takes from disc besides its package: the transforms of
// TRANSFORMS= (a list separated by ";"; a name with ":" before it is stored inside the package
// and is no file; "@" and "|" before a name only say how it is secured), the patches of PATCH=
// (";"-separated), "/p <patch>" and "/update <patch;patch>". Property names and switches in any
// letter case, with "/" or "-"; values quoted or not. In the order they stand, each once.
namespace msiarguments {

std::vector<std::wstring> referencedFiles(const std::wstring& arguments);

// The arguments as an install item hands them to msiexec: property names and switches in upper
// case (a property in lower case would be a private one, which msiexec does not pass on), every
// value as written — what follows "=" and what stands inside quotation marks keeps its letters,
// and the blanks and quotation marks stay where they are. A word that is neither (the path after
// "/l*v", a product code) keeps its letters too.
std::wstring upperNames(const std::wstring& arguments);

// Whether an item of this mode (upper case) hands its arguments to msiexec with a package.
bool passesFilesToMsiexec(const std::wstring& upperMode);

}  // namespace msiarguments
