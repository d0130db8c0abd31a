/*
 * Supplies one shared string constant to compare with the title text a program run has written;
 * nothing here runs except the string's construction at start-up.
 */
#pragma once
// The 23 lines of the title screen, character for character, as a user sees them.
#include <string>

namespace morv::testing {

// The compiler joins the adjacent literals into one string, so a line break exists only where \n
// is written, and the last line ends in one too. Spelling, the leading spaces and the space before
// some of the \n are part of the value: tidying any of them makes an exact comparison fail. Being
// inline, it is one object however many test sources include it.
inline const std::string ExpectedTitle =
    "       MORV - a graphic simulation of two civilisations\n"
    "       Brought from the PC to Linux\n"
    "       Manual: man morv; the options: morv --help\n"
    "       If you like this program please send $5 to the above address : \n"
    "       you'll get further version of this game.\n"
    "       Zok Graphic Simulation between two civilisations\n"
    "       Game for two people Ver 1.1\n"
    "       This program is derived from the famous program MORV : it represents \n"
    "       the evolution extended to two civilisations with the addition of \n"
    "       military units and of some rules for fightings and for rebellions.\n"
    "       The program asks before for the coordinates of the good monsters\n"
    "       and then for the bad ones, then it asks for the survival interval \n"
    "       (from 1 to 9 : they are the number of near friend monsters for\n"
    "       the survival of the organism ) of the unit,then the one of birth of \n"
    "       a new unit (hom many monsters near an empty square are needed for \n"
    "       the birth of a new unit and last how many units are needed for \n"
    "       the birth of a new military unit.\n"
    "       First the program asks it for the goods and then for the bads.\n"
    "       You can play in two by inserting the monsters using the <insert> \n"
    "       key for the goods and the <delete> for the bads and moving the \n"
    "       cursor with the direction keys.\n"
    "                 HAVE A GOOD FUN!\n"
    "       Press <ENTER> to continue : \n";

}  // namespace morv::testing
