// vok.fund: takes a list of (frequency, amplitude) pairs, such as the peaks of
// a spectrum, lets every pair vote with its amplitude for the fundamentals of
// which it could be the first to seventh harmonic, and sends the winner as a
// note number on a grid of quarter to whole semitones, with the summed
// amplitude that elected it.
//
// The object's structure stands in this header so that tests can read the
// note bounds, which no attribute shows; everything else is in the class
// file, vok_fund.cpp.
#ifndef VOK_FUND_H
#define VOK_FUND_H

#include "ext.h"

typedef struct _vok_fund {
    t_object ob;
    void *out;        // the outlet: (note, amplitude)
    double *scores;   // VOK_FUND_BINS bins, owned; rebuilt by every list
    double grid;      // grid step in semitones: 0.25, 0.5, 0.75 or 1
    double inv_ref;   // 1 / 440 Hz, the frequency of note 69
    double freqmin;   // lowest accepted fundamental, Hz
    double freqmax;   // highest accepted fundamental, Hz
    double midimin;   // lower note bound, inclusive
    double midimax;   // upper note bound, inclusive
    double last_fund; // the last fundamental sent within the bounds
} t_vok_fund;

#endif
