#include "parts.h"

#include <runtime/fatal.h>

namespace tolvan {

shoji::PackageIdentity make_package_identity()
{
    shoji::PackageIdentity package;
    package.name = "tolvan";
    auto version = shoji::SemanticVersion::parse(std::string("0.1.0"));
    if (version.is_error())
        runtime::fail_with_error("invalid package version", version.error());
    package.version = version.release_value();
    package.authors = "you";
    package.description = "A Shoji App";
    package.library_name = "tolvan";
    return package;
}

}
