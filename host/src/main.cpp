#include <build_app_context.h>

// For now the program only builds its context; the window comes with the shell.
int main()
{
    auto context = tolvan::build_app_context();
    (void)context;
    return 0;
}
