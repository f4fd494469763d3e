#include <iostream>

static const char* WELCOME_MSG = ":::::: WELCOME TO VYK 2024 ::::::";

int main(int, char**)
{
    std::cout << WELCOME_MSG << std::endl;
    return 0;
}
