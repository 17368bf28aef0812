/*
 * Builds the package identity from constants; a project version that does not parse as a semantic
 * version is a fatal failure.
 */
#include "parts.h"

#include <project_version.h>

#include <runtime/result.h>

namespace tolvan {

shoji::PackageIdentity make_package_identity()
{
    shoji::PackageIdentity package;
    package.name = "tolvan";
    package.version = MUST(shoji::SemanticVersion::parse(std::string(project_version)), "invalid package version");
    package.authors = "you";
    package.description = "A Shoji App";
    package.library_name = "tolvan";
    return package;
}

}
