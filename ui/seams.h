// ui/seams.h
#pragma once
